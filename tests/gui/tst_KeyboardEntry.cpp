#include "Bytes.h"
#include "CalendarCells.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "platform/TwipsCanvas.h"
#include "records/EntryPage.h"
#include "registry/RegistrationPage.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

const QByteArray kTwoPeople = "101  Tanaka\r\n102  Suzuki\r\n";

// The page in one of its states: selection, input, records, or the input state with one of
// its pop-ups open (calendar, chart, talk list, goal list, plan list); registration, with the
// area list open or not.
QWidget* pageIn(WindowDriver& d, const QString& state)
{
    d.folder.write("data/hito.kelo", kTwoPeople);
    MainWindow& w = d.start();
    if (state.startsWith(QLatin1String("registration"))) {
        d.click("Label1_2");
        if (state.endsWith(QLatin1String("area list")))
            d.click("Command1_5");
        return w.registrationPage();
    }
    d.click("Label1_1");
    if (state == QLatin1String("selection"))
        return w.entryPage();
    control<QListWidget>(w.entryPage(), "List1")->setCurrentRow(0);
    d.click("Label4_2");
    if (state == QLatin1String("records"))
        d.click("Label4_2");
    const QStringList popups = {"calendar", "chart", "talk list", "goal list", "plan list"};
    if (const int i = int(popups.indexOf(state)); i >= 0)
        d.click(QStringLiteral("Command1_%1").arg(i));
    return w.entryPage();
}

// The controls Tab (or Shift+Tab) reaches from first, in order, until the keyboard leaves the
// page or comes back to first.
QStringList walk(QWidget* page, QWidget* first, Qt::Key key)
{
    first->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([first] { return QApplication::focusWidget() == first; }, 10000))
        return {QStringLiteral("no focus on %1").arg(first->objectName())};
    QStringList reached = {first->objectName()};
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == first || !page->isAncestorOf(focus))
            break;
        reached << focus->objectName();
    }
    return reached;
}

QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

// Presses a key where the keyboard is, as a person does.
void press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

// Tab until the keyboard is on the control named so; fails the test when it never comes.
void tabTo(const QString& name)
{
    for (int i = 0; i < 40; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->objectName() == name)
            return;
        QVERIFY2(focus, "no control holds the keyboard");
        press(Qt::Key_Tab);
    }
    QFAIL(qPrintable(QStringLiteral("Tab never reaches %1").arg(name)));
}

// The name of the cell a screen reader is told holds the keyboard in a drawing area.
QString focusedCell(QWidget* canvas)
{
    const QAccessibleInterface* focus = QAccessible::queryAccessibleInterface(canvas)->focusChild();
    return focus && focus->state().focused ? focus->text(QAccessible::Name) : QString();
}

QLineEdit* timeBox(EntryPage* e)
{
    return control<QLineEdit>(e, "Text1_1");
}

} // namespace

class TestKeyboardEntry : public QObject {
    Q_OBJECT
private slots:
    void tabOrder_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("order");
        const QStringList bottom = {"Label4_1", "Label6_0", "Label6_1", "Label6_2", "Label4_2"};
        const QStringList date = {"Text1_0", "VScroll1", "Command1_0"};
        const QStringList time = {"Text1_1", "VScroll2", "Command1_1"};
        const QStringList talkRow = {"Print", "VScroll3", "Command1_2"};
        const QStringList goal = {"Text1_3", "VScroll4", "Command1_3"};
        const QStringList plan = {"Text1_4", "VScroll5", "Command1_4"};
        QTest::newRow("selection") << "selection"
                                   << QStringList{"List1", "Label6_0", "Label6_1", "Label6_2", "Label4_2"};
        QTest::newRow("input") << "input" << date + time + talkRow + QStringList{"Text1_2"} + goal + plan + bottom;
        QTest::newRow("records") << "records" << QStringList{"Text2", "Label4_1", "Label6_0", "Label6_1", "Label6_2"};
        // An open pop-up comes after its button; what lies under it is passed over.
        QTest::newRow("calendar") << "calendar"
                                  << date + QStringList{"Picture1", "VScroll2", "Command1_1", "VScroll3", "Command1_2"}
                                         + goal + plan + bottom;
        QTest::newRow("chart") << "chart"
                               << date + time + QStringList{"Picture2", "VScroll3", "Command1_2"} + goal + plan
                                      + bottom;
        QTest::newRow("talk list") << "talk list"
                                   << date + time + talkRow + QStringList{"List5"} + goal + plan + bottom;
        QTest::newRow("goal list") << "goal list"
                                   << date + time + talkRow + QStringList{"VScroll4", "Command1_3", "List5"} + plan
                                          + bottom;
        QTest::newRow("plan list") << "plan list"
                                   << date + time + talkRow + QStringList{"VScroll4", "Command1_3"} + plan
                                          + QStringList{"List5"} + bottom;
        QTest::newRow("registration") << "registration" << QStringList{"Text3_0", "Text3_1",  "Command1_5", "Label8",
                                                                       "List2",   "Label9_0", "Label9_1",   "Label9_2"};
        QTest::newRow("registration, area list open")
            << "registration, area list"
            << QStringList{"Text3_0", "Text3_1", "Command1_5", "List4", "Label9_0", "Label9_1", "Label9_2"};
    }
    void tabOrder()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, order);
        WindowDriver d;
        QWidget* page = pageIn(d, state);
        QCOMPARE(walk(page, d.find(order.first()), Qt::Key_Tab), order);
        QCOMPARE(walk(page, d.find(order.last()), Qt::Key_Backtab), reversed(order));
    }

    void namesAndRoles_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role"); // -1: a clickable caption, whose role is its own
        QTest::addColumn<QString>("name");
        const int edit = QAccessible::EditableText;
        const int button = QAccessible::Button;
        const int scroller = QAccessible::ScrollBar;
        const int list = QAccessible::List;
        QTest::newRow("person list") << "selection"
                                     << "List1" << list << "記入したい人";
        QTest::newRow("next") << "selection"
                              << "Label4_2" << -1 << "次へ＞＞";
        QTest::newRow("date box") << "input"
                                  << "Text1_0" << edit << "日付";
        QTest::newRow("time box") << "input"
                                  << "Text1_1" << edit << "時間";
        QTest::newRow("talk box") << "input"
                                  << "Text1_2" << edit << "お話ししたこと";
        QTest::newRow("goal box") << "input"
                                  << "Text1_3" << edit << "目標";
        QTest::newRow("plan box") << "input"
                                  << "Text1_4" << edit << "予定";
        QTest::newRow("calendar button") << "input"
                                         << "Command1_0" << button << "カレンダーの表示";
        QTest::newRow("time button") << "input"
                                     << "Command1_1" << button << "時間入力リストの表示";
        QTest::newRow("talk button") << "input"
                                     << "Command1_2" << button << "お話内容リストの表示";
        QTest::newRow("goal button") << "input"
                                     << "Command1_3" << button << "目標リストの表示";
        QTest::newRow("plan button") << "input"
                                     << "Command1_4" << button << "予定リストの表示";
        QTest::newRow("day scroller") << "input"
                                      << "VScroll1" << scroller << "日付を一日ずらす";
        QTest::newRow("time scroller") << "input"
                                       << "VScroll2" << scroller << "時間を順に選ぶ";
        QTest::newRow("talk scroller") << "input"
                                       << "VScroll3" << scroller << "お話ししたこと";
        QTest::newRow("goal scroller") << "input"
                                       << "VScroll4" << scroller << "目標を順に選ぶ";
        QTest::newRow("plan scroller") << "input"
                                       << "VScroll5" << scroller << "予定を順に選ぶ";
        QTest::newRow("back") << "input"
                              << "Label4_1" << -1 << "＜＜選択へ";
        QTest::newRow("previous records") << "input"
                                          << "Label4_2" << -1 << "以前の記録＞＞";
        QTest::newRow("enlarge") << "input"
                                 << "Label6_0" << -1 << "テキスト欄の文字の拡大";
        QTest::newRow("standard size") << "input"
                                       << "Label6_1" << -1 << "標準の文字の大きさに戻す";
        QTest::newRow("shrink") << "input"
                                << "Label6_2" << -1 << "テキスト欄の文字の縮小";
        QTest::newRow("calendar") << "calendar"
                                  << "Picture1" << int(QAccessible::List) << "カレンダー";
        QTest::newRow("chart") << "chart"
                               << "Picture2" << int(QAccessible::List) << "時間入力リスト";
        QTest::newRow("talk list") << "talk list"
                                   << "List5" << list << "お話内容リスト";
        QTest::newRow("goal list") << "goal list"
                                   << "List5" << list << "目標リスト";
        QTest::newRow("plan list") << "plan list"
                                   << "List5" << list << "予定リスト";
        QTest::newRow("records editor") << "records"
                                        << "Text2" << edit << "これまでの記録";
        QTest::newRow("number box") << "registration"
                                    << "Text3_0" << edit << "自動Ｎｏ";
        QTest::newRow("name box") << "registration"
                                  << "Text3_1" << edit << "名前";
        QTest::newRow("area button") << "registration"
                                     << "Command1_5" << button << "区域番号の追加";
        QTest::newRow("area list") << "registration, area list"
                                   << "List4" << list << "区域番号リスト";
        QTest::newRow("register") << "registration"
                                  << "Label8" << -1 << "登録して次へ＞＞";
        QTest::newRow("deletion list") << "registration"
                                       << "List2" << list << "削除・再登録する人";
        QTest::newRow("temporary deletion") << "registration"
                                            << "Label9_0" << -1 << "一時削除";
        QTest::newRow("complete deletion") << "registration"
                                           << "Label9_1" << -1 << "完全削除";
        QTest::newRow("re-registration") << "registration"
                                         << "Label9_2" << -1 << "再登録";
    }
    void namesAndRoles()
    {
        QFETCH(QString, state);
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        WindowDriver d;
        pageIn(d, state);
        QWidget* widget = d.find(control);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), name);
        if (role >= 0)
            QCOMPARE(int(iface->role()), role);
        QVERIFY(widget->isVisible());
        QVERIFY(widget->focusPolicy() & Qt::TabFocus);
    }

    void boxesAreLabelledByTheirCaptions_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("label");
        for (int i = 0; i < 5; ++i)
            QTest::addRow("Text1_%d", i) << "input" << QStringLiteral("Text1_%1").arg(i)
                                         << QStringLiteral("Label5_%1").arg(i);
        for (int i = 0; i < 2; ++i)
            QTest::addRow("Text3_%d", i) << "registration" << QStringLiteral("Text3_%1").arg(i)
                                         << QStringLiteral("Label7_%1").arg(i);
    }
    void boxesAreLabelledByTheirCaptions()
    {
        QFETCH(QString, state);
        QFETCH(QString, box);
        QFETCH(QString, label);
        WindowDriver d;
        pageIn(d, state);
        const auto relations = QAccessible::queryAccessibleInterface(d.find(box))->relations(QAccessible::Label);
        QCOMPARE(relations.size(), 1);
        QCOMPARE(relations.first().first->object(), d.find(label));
    }

    void headingsTakeNoFocus_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("heading");
        QTest::newRow("entry heading") << "selection"
                                       << "Label4_0";
        QTest::newRow("entry heading with a person") << "input"
                                                     << "Label4_0";
        QTest::newRow("registering") << "registration"
                                     << "Label4_3";
        QTest::newRow("deleting") << "registration"
                                  << "Label4_4";
    }
    void headingsTakeNoFocus()
    {
        QFETCH(QString, state);
        QFETCH(QString, heading);
        WindowDriver d;
        pageIn(d, state);
        QCOMPARE(d.find(heading)->focusPolicy(), Qt::NoFocus);
    }

    void coveredControlsComeBackWhenThePopupCloses_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("covered");
        QTest::newRow("goal list") << "goal list"
                                   << "Command1_3"
                                   << "Text1_3";
        QTest::newRow("calendar") << "calendar"
                                  << "Command1_0"
                                  << "Text1_1";
        QTest::newRow("chart") << "chart"
                               << "Command1_1"
                               << "Text1_2";
        QTest::newRow("area list") << "registration, area list"
                                   << "Command1_5"
                                   << "Label8";
    }
    void coveredControlsComeBackWhenThePopupCloses()
    {
        QFETCH(QString, state);
        QFETCH(QString, button);
        QFETCH(QString, covered);
        WindowDriver d;
        QWidget* page = pageIn(d, state);
        QWidget* first = page == d.window->entryPage() ? d.find("Text1_0") : d.find("Text3_0");
        QVERIFY(!walk(page, first, Qt::Key_Tab).contains(covered));
        d.find<QPushButton>(button)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), button);
        press(Qt::Key_Space); // the same button closes it
        QVERIFY(walk(page, first, Qt::Key_Tab).contains(covered));
    }

    void calendarFromTheKeyboard_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("date");
        const int right = Qt::Key_Right, left = Qt::Key_Left, up = Qt::Key_Up, down = Qt::Key_Down;
        const int space = Qt::Key_Space;
        QTest::newRow("the day on show") << QList<int>{space} << "2001/03/02";
        QTest::newRow("right to Saturday") << QList<int>{right, space} << "2001/03/03";
        QTest::newRow("down a week, Enter") << QList<int>{down, Qt::Key_Return} << "2001/03/09";
        QTest::newRow("left into February") << QList<int>{left, left, left, left, left, space} << "2001/02/25";
        QTest::newRow("down into April") << QList<int>{down, down, down, down, down, space} << "2001/04/06";
        QTest::newRow("up from the first week stays") << QList<int>{up, space} << "2001/03/02";
        QTest::newRow("down past the last week stays")
            << QList<int>{down, down, down, down, down, down, down, down, space} << "2001/04/06";
    }
    void calendarFromTheKeyboard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, date);
        WindowDriver byKeys;
        auto* e = static_cast<EntryPage*>(pageIn(byKeys, "input"));
        tabTo("Command1_0");
        if (QTest::currentTestFailed())
            return;
        press(Qt::Key_Space);
        QVERIFY(control<TwipsCanvas>(e, "Picture1")->isVisible());
        tabTo("Picture1");
        if (QTest::currentTestFailed())
            return;
        for (int key : keys)
            press(Qt::Key(key));
        QVERIFY(control<TwipsCanvas>(e, "Picture1")->isHidden());
        QCOMPARE(control<QLineEdit>(e, "Text1_0")->text(), date);
        QCOMPARE(QApplication::focusWidget(), control<QScrollBar>(e, "VScroll1"));

        // The same day clicked where its number is drawn.
        WindowDriver byMouse;
        auto* m = static_cast<EntryPage*>(pageIn(byMouse, "calendar"));
        auto* calendar = control<TwipsCanvas>(m, "Picture1");
        const auto cells = calendar->cells();
        const auto cell = std::find_if(cells.begin(), cells.end(), [&](const TwipsCanvas::Cell& c) {
            return dayOf(c) == QDate::fromString(date, "yyyy/MM/dd");
        });
        QVERIFY(cell != cells.end());
        const QPointF middle = cell->area.center();
        QTest::mouseClick(calendar, Qt::LeftButton, {}, QPoint(int(middle.x() / 15), int(middle.y() / 15)));
        QVERIFY(control<TwipsCanvas>(m, "Picture1")->isHidden());
        QCOMPARE(control<QLineEdit>(m, "Text1_0")->text(), date);
        QCOMPARE(byKeys.window->state().entryDate, byMouse.window->state().entryDate);
        QCOMPARE(byKeys.window->state().calendarDate, byMouse.window->state().calendarDate);
    }

    void calendarDaysToTheScreenReader()
    {
        WindowDriver d;
        auto* e = static_cast<EntryPage*>(pageIn(d, "calendar"));
        QAccessibleInterface* calendar = QAccessible::queryAccessibleInterface(control<TwipsCanvas>(e, "Picture1"));
        QCOMPARE(calendar->childCount(), 42); // grey 25 to 28 February before, 1 to 7 April after
        QCOMPARE(calendar->child(0)->text(QAccessible::Name), QStringLiteral("2001年2月25日（日）"));
        QCOMPARE(calendar->child(5)->text(QAccessible::Name), QStringLiteral("2001年3月2日（金）"));
        QCOMPARE(calendar->child(41)->text(QAccessible::Name), QStringLiteral("2001年4月7日（土）"));
        QCOMPARE(calendar->child(5)->role(), QAccessible::ListItem);
        QCOMPARE(calendar->indexOfChild(calendar->child(9)), 9);

        const QImage drawn = control<TwipsCanvas>(e, "Picture1")->image();
        const QImage unfocused = control<TwipsCanvas>(e, "Picture1")->grab().toImage();
        control<TwipsCanvas>(e, "Picture1")->setFocus();
        QTRY_COMPARE(focusedCell(control<TwipsCanvas>(e, "Picture1")), QStringLiteral("2001年3月2日（金）"));
        const QImage onSecond = control<TwipsCanvas>(e, "Picture1")->grab().toImage();
        QVERIFY(onSecond != unfocused); // the keyboard cursor shows
        press(Qt::Key_Right);
        QCOMPARE(focusedCell(control<TwipsCanvas>(e, "Picture1")), QStringLiteral("2001年3月3日（土）"));
        QVERIFY(calendar->child(6)->state().focused);
        QVERIFY(!calendar->child(5)->state().focused);
        QCOMPARE(calendar->focusChild(), calendar->child(6));
        QVERIFY(control<TwipsCanvas>(e, "Picture1")->grab().toImage() != onSecond);
        QCOMPARE(control<TwipsCanvas>(e, "Picture1")->image(), drawn); // drawn over the calendar, not into it

        // A screen reader's press picks the day as Space does.
        calendar->child(12)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(control<QLineEdit>(e, "Text1_0")->text(), QStringLiteral("2001/03/09"));
        QVERIFY(control<TwipsCanvas>(e, "Picture1")->isHidden());
    }

    void chartFromTheKeyboard_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QColor>("color");
        const int down = Qt::Key_Down, space = Qt::Key_Space;
        QTest::newRow("the first slot") << QList<int>{space} << 1 << "6:00-9:00" << QColor(0, 0, 255);
        QTest::newRow("the sixth, in the box's own colour")
            << QList<int>{down, down, down, down, down, Qt::Key_Enter} << 6 << "13:00-14:00" << QColor(119, 142, 2);
        QTest::newRow("up from the first stays")
            << QList<int>{int(Qt::Key_Up), space} << 1 << "6:00-9:00" << QColor(0, 0, 255);
        QTest::newRow("right walks as down")
            << QList<int>{int(Qt::Key_Right), int(Qt::Key_Right), space} << 3 << "10:00-11:00" << QColor(0, 0, 255);
        QList<int> past(20, down);
        past << space;
        QTest::newRow("down past the last stays") << past << 14 << "21:00-24:00" << QColor(0, 0, 0);
    }
    void chartFromTheKeyboard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, slot);
        QFETCH(QString, time);
        QFETCH(QColor, color);
        WindowDriver byKeys;
        auto* e = static_cast<EntryPage*>(pageIn(byKeys, "input"));
        tabTo("Command1_1");
        if (QTest::currentTestFailed())
            return;
        press(Qt::Key_Space);
        QVERIFY(control<TwipsCanvas>(e, "Picture2")->isVisible());
        tabTo("Picture2");
        if (QTest::currentTestFailed())
            return;
        for (int key : keys)
            press(Qt::Key(key));
        QVERIFY(control<TwipsCanvas>(e, "Picture2")->isHidden());
        QCOMPARE(timeBox(e)->text(), time);
        QCOMPARE(timeBox(e)->palette().color(QPalette::Text), color);
        QCOMPARE(QApplication::focusWidget(), control<QScrollBar>(e, "VScroll2"));

        // The same slot clicked on its row.
        WindowDriver byMouse;
        auto* m = static_cast<EntryPage*>(pageIn(byMouse, "chart"));
        QTest::mouseClick(control<TwipsCanvas>(m, "Picture2"), Qt::LeftButton, {},
                          QPoint(400 / 15, (20 + 220 * (slot - 1) + 110) / 15));
        QVERIFY(control<TwipsCanvas>(m, "Picture2")->isHidden());
        QCOMPARE(timeBox(m)->text(), time);
        QCOMPARE(timeBox(m)->palette().color(QPalette::Text), color);
    }

    void textLiesInTheCellItIsPrintedAt_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("bold");
        QTest::newRow("the chart's slots") << 12 << true;
        QTest::newRow("the calendar's days") << 9 << false;
    }
    void textLiesInTheCellItIsPrintedAt()
    {
        // The click areas and the marks of the drawings take a text's cell to be its font's height
        // from where it is printed: the glyphs lie there, whatever ascent the font declares.
        QFETCH(int, points);
        QFETCH(bool, bold);
        TwipsCanvas canvas;
        canvas.setBackground(Qt::white);
        canvas.setTwipsSize(1500, 1500);
        canvas.setTextFont(points, bold);
        const int top = 300;
        canvas.printAt(150, top, QStringLiteral("8時gy"), Qt::black);
        const QImage& drawn = canvas.image();
        int first = -1, last = -1;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                if (drawn.pixel(x, y) != QColor(Qt::white).rgb()) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
            }
        }
        QVERIFY(first >= 0);
        QCOMPARE_GE(first * 15, top - 15); // a pixel either side for the smoothing of the edges
        QCOMPARE_LE((last + 1) * 15, top + points * 20 + 15);
    }

    void chartSlotsToTheScreenReader()
    {
        WindowDriver d;
        auto* e = static_cast<EntryPage*>(pageIn(d, "input"));
        control<QScrollBar>(e, "VScroll2")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), control<QScrollBar>(e, "VScroll2"));
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QCOMPARE(timeBox(e)->text(), QStringLiteral("9:00-10:00"));
        d.click("Command1_1");
        QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(control<TwipsCanvas>(e, "Picture2"));
        QCOMPARE(chart->childCount(), 14);
        QCOMPARE(chart->child(0)->text(QAccessible::Name), QStringLiteral("6:00-9:00"));
        QCOMPARE(chart->child(13)->text(QAccessible::Name), QStringLiteral("21:00-24:00"));
        QCOMPARE(chart->child(13)->role(), QAccessible::ListItem);
        control<TwipsCanvas>(e, "Picture2")->setFocus();
        // The keyboard starts on the slot the time box holds.
        QTRY_COMPARE(focusedCell(control<TwipsCanvas>(e, "Picture2")), QStringLiteral("9:00-10:00"));
        press(Qt::Key_Down);
        QCOMPARE(focusedCell(control<TwipsCanvas>(e, "Picture2")), QStringLiteral("10:00-11:00"));
        QCOMPARE(chart->focusChild(), chart->child(2));
    }

    void pickListsFromTheKeyboard_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("key"); // presses the button and picks the entry
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("text");
        QTest::newRow("talk, Space") << 2 << int(Qt::Key_Space) << 1 << "インターホン・";
        QTest::newRow("goal, Enter") << 3 << int(Qt::Key_Return) << 0 << "研究";
        QTest::newRow("plan, keypad Enter") << 4 << int(Qt::Key_Enter) << 2 << "２週間以内に行く";
    }
    void pickListsFromTheKeyboard()
    {
        QFETCH(int, button);
        QFETCH(int, key);
        QFETCH(int, downs);
        QFETCH(QString, text);
        WindowDriver byKeys;
        auto* e = static_cast<EntryPage*>(pageIn(byKeys, "input"));
        tabTo(QStringLiteral("Command1_%1").arg(button));
        if (QTest::currentTestFailed())
            return;
        press(Qt::Key(key));
        QVERIFY(control<QListWidget>(e, "List5")->isVisible());
        tabTo("List5");
        if (QTest::currentTestFailed())
            return;
        for (int i = 0; i < downs; ++i)
            press(Qt::Key_Down);
        press(Qt::Key(key));
        QVERIFY(control<QListWidget>(e, "List5")->isHidden());
        QCOMPARE(e->entryText(EntryPage::Box(button)), text);
        QCOMPARE(QApplication::focusWidget(),
                 control(e, QStringLiteral("Text1_%1").arg(button))); // on to the box it went into

        WindowDriver byMouse;
        auto* m = static_cast<EntryPage*>(pageIn(byMouse, "input"));
        byMouse.click(QStringLiteral("Command1_%1").arg(button));
        QTest::mouseClick(
            control<QListWidget>(m, "List5")->viewport(), Qt::LeftButton, {},
            control<QListWidget>(m, "List5")->visualItemRect(control<QListWidget>(m, "List5")->item(downs)).center());
        QVERIFY(control<QListWidget>(m, "List5")->isHidden());
        QCOMPARE(m->entryText(EntryPage::Box(button)), text);
    }

    void areaListFromTheKeyboard()
    {
        WindowDriver byKeys;
        byKeys.folder.write("data/kuiki.txt", "3-\r\n12-\r\n");
        RegistrationPage* r = byKeys.start().registrationPage();
        byKeys.key(Qt::Key_F3);
        tabTo("Command1_5");
        if (QTest::currentTestFailed())
            return;
        press(Qt::Key_Space);
        QVERIFY(control<QListWidget>(r, "List4")->isVisible());
        tabTo("List4");
        if (QTest::currentTestFailed())
            return;
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QVERIFY(control<QListWidget>(r, "List4")->isHidden());
        QCOMPARE(control<QLineEdit>(r, "Text3_1")->text(), QStringLiteral("12-"));
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(r, "Text3_1"));

        WindowDriver byMouse;
        byMouse.folder.write("data/kuiki.txt", "3-\r\n12-\r\n");
        RegistrationPage* m = byMouse.start().registrationPage();
        byMouse.key(Qt::Key_F3);
        byMouse.click("Command1_5");
        QTest::mouseClick(
            control<QListWidget>(m, "List4")->viewport(), Qt::LeftButton, {},
            control<QListWidget>(m, "List4")->visualItemRect(control<QListWidget>(m, "List4")->item(1)).center());
        QCOMPARE(control<QLineEdit>(m, "Text3_1")->text(), QStringLiteral("12-"));
    }

    void registeringFromTheKeyboard()
    {
        const QByteArray registered = "101  Tanaka\r\n102  Suzuki\r\n103  Sato\r\n";
        WindowDriver byKeys;
        byKeys.folder.write("data/hito.kelo", kTwoPeople);
        MainWindow& w = byKeys.start();
        byKeys.key(Qt::Key_F3);
        tabTo("Text3_1");
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sato"));
        tabTo("Label8");
        if (QTest::currentTestFailed())
            return;
        press(Qt::Key_Space);
        QCOMPARE(byKeys.folder.read("data/hito.kelo"), registered);
        QCOMPARE(byKeys.pageCode(), qint16(202));
        QCOMPARE(control<ClickableLabel>(w.entryPage(), "Label4_0")->text(), QStringLiteral("103  Sato"));

        WindowDriver byMouse;
        byMouse.folder.write("data/hito.kelo", kTwoPeople);
        MainWindow& m = byMouse.start();
        byMouse.key(Qt::Key_F3);
        control<QLineEdit>(m.registrationPage(), "Text3_1")->setText(QStringLiteral("Sato"));
        byMouse.click("Label8");
        QCOMPARE(byMouse.folder.read("data/hito.kelo"), registered);
        QCOMPARE(control<ClickableLabel>(m.entryPage(), "Label4_0")->text(), QStringLiteral("103  Sato"));
    }

    void temporaryDeletionFromTheKeyboard()
    {
        const QByteArray deleted = "101  Tanaka\r\n-102  Suzuki\r\n";
        const ScriptedDialogs::Call asked(ScriptedDialogs::Call::Question,
                                          QStringLiteral("この人を一時削除します。データ―は削除されません・・・"),
                                          QStringLiteral("ご確認"));
        WindowDriver byKeys;
        byKeys.folder.write("data/hito.kelo", kTwoPeople);
        RegistrationPage* r = byKeys.start().registrationPage();
        byKeys.key(Qt::Key_F3);
        tabTo("List2");
        if (QTest::currentTestFailed())
            return;
        press(Qt::Key_Down);
        QCOMPARE(control<QListWidget>(r, "List2")->currentItem()->text(), QStringLiteral("102  Suzuki"));
        tabTo("Label9_0");
        if (QTest::currentTestFailed())
            return;
        byKeys.dialogs.answerQuestion(true);
        press(Qt::Key_Space);
        QCOMPARE(byKeys.folder.read("data/hito.kelo"), deleted);
        QCOMPARE(byKeys.dialogs.takeCalls(), QList<ScriptedDialogs::Call>{asked});

        WindowDriver byMouse;
        byMouse.folder.write("data/hito.kelo", kTwoPeople);
        RegistrationPage* m = byMouse.start().registrationPage();
        byMouse.key(Qt::Key_F3);
        selectIn(control<QListWidget>(m, "List2"), QStringLiteral("102  Suzuki"));
        byMouse.dialogs.answerQuestion(true);
        byMouse.click("Label9_0");
        QCOMPARE(byMouse.folder.read("data/hito.kelo"), deleted);
        QCOMPARE(byMouse.dialogs.takeCalls(), QList<ScriptedDialogs::Call>{asked});
    }
};

REVISIT_TEST(TestKeyboardEntry)
#include "tst_KeyboardEntry.moc"
