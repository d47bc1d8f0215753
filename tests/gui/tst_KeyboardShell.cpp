#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "app/CoverPage.h"
#include "app/HelpPage.h"
#include "conflicts/ConflictNotice.h"
#include "registry/RegistrationPage.h"
#include "today/PersonListWindow.h"
#include "today/WhenAtHomeWindow.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The frame each page button shows and the page code it leaves, from the cover page at start-up.
struct PageRow {
    const char* name;
    Page page;
    int frame;
    int code;
};
const PageRow kPages[] = {{"表紙", Page::Cover, 1, 101},
                          {"再訪問の記入", Page::Entry, 2, 201},
                          {"登録・削除", Page::Registration, 3, 301},
                          {"考察", Page::Analysis, 4, 401},
                          {"設定・出力", Page::SettingsExport, 5, 601},
                          {"ヘルプ", Page::Help, 6, 501},
                          {"終了", Page::End, -1, 101}};

void addPageRows()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < 7; ++i)
        QTest::newRow(kPages[i].name) << i;
}

// The keys that reach a control, pressed or released.
struct KeySpy : QObject {
    QList<int> keys;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            keys << static_cast<QKeyEvent*>(event)->key();
        return false;
    }
};

QImage look(QWidget* widget)
{
    return widget->grab().toImage();
}

// The controls Tab reaches from the focus, once round.
QList<QWidget*> tabRoundOf()
{
    QList<QWidget*> reached;
    QWidget* start = QApplication::focusWidget();
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == start)
            break;
        reached << focus;
    }
    return reached;
}

QStringList namesOf(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names << widget->objectName();
    return names;
}

QStringList tabRound()
{
    return namesOf(tabRoundOf());
}

QByteArray header(const char* dateAndWeekday)
{
    return bytes::sjis(QStringLiteral("●　　%1･･･10:00-11:00\r\n　雑誌\r\n").arg(QString::fromUtf8(dateAndWeekday)));
}

} // namespace

class TestKeyboardShell : public QObject {
    Q_OBJECT
private slots:
    void aFocusedPageButtonIsClickedBySpaceAndEnter_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("key");
        QTest::newRow("Space on 考察") << 3 << int(Qt::Key_Space);
        QTest::newRow("Enter on 考察") << 3 << int(Qt::Key_Return);
        QTest::newRow("Space on 設定・出力") << 4 << int(Qt::Key_Space);
        QTest::newRow("Enter on 設定・出力") << 4 << int(Qt::Key_Return);
        // The window's Enter rule runs first, the click after it: help page 1, not 2.
        QTest::newRow("Enter on ヘルプ") << 5 << int(Qt::Key_Return);
        QTest::newRow("keypad Enter on ヘルプ") << 5 << int(Qt::Key_Enter);
        QTest::newRow("Space on ヘルプ") << 5 << int(Qt::Key_Space);
    }
    void aFocusedPageButtonIsClickedBySpaceAndEnter()
    {
        QFETCH(int, index);
        QFETCH(int, key);
        WindowDriver d;
        MainWindow& w = d.start();
        w.pageButton(kPages[index].page)->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), w.pageButton(kPages[index].page));
        d.key(Qt::Key(key));
        QCOMPARE(d.visibleFrame(), kPages[index].frame);
        QCOMPARE(d.pageCode(), qint16(kPages[index].code));
        // The keyboard goes on to the page shown.
        QVERIFY(QApplication::focusWidget() && w.frame(kPages[index].page)->isAncestorOf(QApplication::focusWidget()));
    }

    void enterOnTheEndButtonEnds()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        w.pageButton(Page::End)->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), w.pageButton(Page::End));
        d.key(Qt::Key_Return);
        QVERIFY(!w.isVisible());
    }

    void aSpaceLetGoElsewhereClicksNothing()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        w.pageButton(Page::Analysis)->setFocus(Qt::TabFocusReason);
        QTest::keyPress(w.pageButton(Page::Analysis), Qt::Key_Space);
        w.pageButton(Page::SettingsExport)->setFocus(Qt::TabFocusReason);
        QTest::keyRelease(w.pageButton(Page::SettingsExport), Qt::Key_Space);
        QCOMPARE(d.visibleFrame(), 1);
        QCOMPARE(d.pageCode(), qint16(101));
    }

    void altDigitOpensEveryPage_data() { addPageRows(); }
    void altDigitOpensEveryPage()
    {
        QFETCH(int, index);
        WindowDriver d;
        MainWindow& w = d.start();
        d.key(Qt::Key_F2); // from the entry page: its leave action runs first
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_1 + index), Qt::AltModifier);
        if (index == 6) {
            QVERIFY(!w.isVisible());
            return;
        }
        QCOMPARE(d.visibleFrame(), kPages[index].frame);
        QCOMPARE(d.pageCode(), qint16(index == 0 ? 201 : kPages[index].code));
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void altDigitRunsTheLeaveActionAsAClick()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.key(Qt::Key_F3);
        QLineEdit* name = control<QLineEdit>(w.registrationPage(), "Text3_1");
        name->setFocus();
        name->setText(QStringLiteral("田中"));
        d.dialogs.answerQuestion(false);
        KeySpy spy;
        name->installEventFilter(&spy);
        QTest::keyClick(name, Qt::Key_4, Qt::AltModifier);
        QVERIFY(!spy.keys.contains(Qt::Key_4)); // neither the press nor the release reaches the box
        QCOMPARE(d.dialogs.calls(),
                 QList<ScriptedDialogs::Call>({{ScriptedDialogs::Call::Question, "新しい人を保存しますか", "ご確認"}}));
        QCOMPARE(d.visibleFrame(), 4);
        QCOMPARE(d.pageCode(), qint16(401));
        QVERIFY(name->text().isEmpty()); // emptied by the Cancel
        QVERIFY(!d.folder.exists("data/hito.kelo"));
    }

    void pageButtonsShowTheirKeysWhileAltIsHeld()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        std::array<QImage, 7> plain;
        for (int i = 0; i < 7; ++i)
            plain[i] = look(w.pageButtonBox(kPages[i].page));
        QTest::keyPress(&w, Qt::Key_Alt, Qt::AltModifier);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(w.pageButtonBox(kPages[i].page)->keyTip(), QString::number(i + 1));
            QVERIFY2(look(w.pageButtonBox(kPages[i].page)) != plain[i],
                     qPrintable(w.pageButtonBox(kPages[i].page)->objectName()));
        }
        QTest::keyRelease(&w, Qt::Key_Alt, Qt::NoModifier);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(look(w.pageButtonBox(kPages[i].page)), plain[i]);
    }

    void aFocusedCaptionShowsAFrame_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Page>("page");
        for (int i = 0; i < 7; ++i)
            QTest::newRow(kPages[i].name) << QStringLiteral("Label1_%1").arg(i) << Page::Cover;
        QTest::newRow("次のページ") << QStringLiteral("Label13_2") << Page::Help;
    }
    void aFocusedCaptionShowsAFrame()
    {
        QFETCH(QString, name);
        QFETCH(Page, page);
        WindowDriver d;
        MainWindow& w = d.start();
        w.ShowPage(page);
        auto* caption = d.find<ClickableLabel>(name);
        w.setFocus();
        const QImage plain = look(caption);
        caption->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), caption);
        const QImage focused = look(caption);
        QVERIFY(focused != plain);
        // The frame is drawn inside the caption, in the caption's colour.
        const QColor ink = caption->palette().color(QPalette::WindowText);
        int framePixels = 0;
        for (int x = 0; x < focused.width(); ++x)
            framePixels += focused.pixelColor(x, int(focused.devicePixelRatio())) == ink;
        QVERIFY(framePixels > focused.width() / 4);
        w.setFocus();
        QCOMPARE(look(caption), plain);
    }

    void pageButtonsAreButtonsNamedByTheirPage_data() { addPageRows(); }
    void pageButtonsAreButtonsNamedByTheirPage()
    {
        QFETCH(int, index);
        WindowDriver d;
        MainWindow& w = d.start();
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(w.pageButton(kPages[index].page));
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QString::fromUtf8(kPages[index].name));
        const QString key = QStringLiteral("Alt+%1").arg(index + 1);
        QCOMPARE(button->text(QAccessible::Accelerator), key);
        QVERIFY(button->state().focusable);
        QAccessibleActionInterface* actions = button->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList(key));
        QCOMPARE(w.pageButton(kPages[index].page)->toolTip(),
                 QStringLiteral("%1（%2）").arg(QString::fromUtf8(kPages[index].name), key));

        // The box behind the caption is neither a button nor a stop of Tab.
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(w.pageButtonBox(kPages[index].page));
        QVERIFY(box);
        QVERIFY(box->role() != QAccessible::Button);
        QVERIFY(!box->state().focusable);
        QVERIFY(!box->actionInterface()
                || !box->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QCOMPARE(w.pageButtonBox(kPages[index].page)->focusPolicy(), Qt::NoFocus);

        w.pageButton(kPages[index].page)->setFocus(Qt::TabFocusReason);
        QVERIFY(button->state().focused);
        actions->doAction(QAccessibleActionInterface::pressAction());
        if (index == 6) {
            QVERIFY(!w.isVisible());
            return;
        }
        QCOMPARE(d.visibleFrame(), kPages[index].frame);
        QCOMPARE(d.pageCode(), qint16(kPages[index].code));
    }

    void aCaptionIsNamedByItsTextOnOneLine()
    {
        ClickableLabel caption(QStringLiteral(" 設定\n出力 "));
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&caption);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("設定 出力"));
        caption.setFocusPolicy(Qt::NoFocus); // a heading
        QCOMPARE(button->role(), QAccessible::StaticText);
        caption.setFocusPolicy(Qt::TabFocus);
        caption.setEnabled(false);
        int clicks = 0;
        connect(&caption, &ClickableLabel::clicked, this, [&] { ++clicks; });
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks, 0); // a disabled button is not pressed
    }

    void tabReachesEveryPageButtonAfterThePage_data()
    {
        QTest::addColumn<Page>("page");
        for (int i = 0; i < 6; ++i)
            QTest::newRow(kPages[i].name) << kPages[i].page;
    }
    void tabReachesEveryPageButtonAfterThePage()
    {
        QFETCH(Page, page);
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n");
        MainWindow& w = d.start();
        w.Label1_Click(page);
        QWidget* first = QApplication::focusWidget();
        QVERIFY(first && w.frame(page)->isAncestorOf(first));
        const QList<QWidget*> reached = QList<QWidget*>{first} + tabRoundOf();
        const QStringList round = namesOf(reached);
        QStringList buttons;
        for (int i = 0; i < 7; ++i)
            buttons << QStringLiteral("Label1_%1").arg(i);
        // Once round: the page's own controls, then the page buttons in their order.
        const qsizetype at = round.indexOf(buttons.first());
        QVERIFY(at >= 0);
        QCOMPARE(round.mid(at, 7), buttons);
        const QList<QWidget*> ownControls = reached.mid(at + 7) + reached.mid(0, at);
        QVERIFY(!ownControls.isEmpty());
        for (QWidget* control : ownControls)
            QVERIFY2(w.frame(page)->isAncestorOf(control), qPrintable(control->objectName()));
    }

    void theBackButtonTakesSpace()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.key(Qt::Key_F5);
        w.helpPage()->nextPage();
        d.find<ClickableLabel>("Label13_1")->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), d.find<ClickableLabel>("Label13_1"));
        d.key(Qt::Key_Space);
        QCOMPARE(d.pageCode(), qint16(501));
    }

    void theKeyboardStaysOnTheHelpButtonsAtEitherEnd()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        HelpPage* help = w.helpPage();
        d.key(Qt::Key_F5);
        for (int i = 0; i < 9; ++i)
            help->nextPage();
        QCOMPARE(QApplication::focusWidget(), d.find<ClickableLabel>("Label13_2"));
        d.key(Qt::Key_Space); // onto the last page, where there is no next button
        QCOMPARE(d.pageCode(), qint16(511));
        QCOMPARE(QApplication::focusWidget(), d.find<ClickableLabel>("Label13_1"));
        for (int i = 0; i < 9; ++i)
            d.key(Qt::Key_Space);
        QCOMPARE(d.pageCode(), qint16(502));
        d.key(Qt::Key_Space); // onto the first page, where there is no back button
        QCOMPARE(d.pageCode(), qint16(501));
        QCOMPARE(QApplication::focusWidget(), d.find<ClickableLabel>("Label13_2"));
    }

    void theHelpTextAndPicturesAreNamed()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.key(Qt::Key_F5);
        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(d.find<QLabel>("Label12"));
        QCOMPARE(text->text(QAccessible::Name), d.find<ClickableLabel>("Label13_0")->text());
        QCOMPARE(text->text(QAccessible::Description), d.find<QLabel>("Label12")->text());
        QVERIFY(!d.find<QLabel>("Label12")->text().isEmpty());
        for (int i : {0, 3})
            QCOMPARE(d.find<ClickableLabel>(QStringLiteral("Label13_%1").arg(i))->focusPolicy(), Qt::NoFocus);
        QAccessibleInterface* next = QAccessible::queryAccessibleInterface(d.find<ClickableLabel>("Label13_2"));
        QCOMPARE(next->role(), QAccessible::Button);
        QCOMPARE(next->text(QAccessible::Name), QStringLiteral("次のページ＞＞"));
        QCOMPARE(QAccessible::queryAccessibleInterface(d.find<ClickableLabel>("Label13_1"))->text(QAccessible::Name),
                 QStringLiteral("＜＜戻る"));

        // The picture of the last page takes the keyboard while it shows, and keeps it as it swaps.
        for (int i = 0; i < 10; ++i)
            w.helpPage()->nextPage();
        QCOMPARE(d.pageCode(), qint16(511));
        QVERIFY(tabRound().contains(QStringLiteral("Image3")));
        d.find<ClickableLabel>("Image3")->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), d.find<ClickableLabel>("Image3"));
        QCOMPARE(QAccessible::queryAccessibleInterface(d.find<ClickableLabel>("Image3"))->text(QAccessible::Name),
                 QStringLiteral("アイコンの絵"));
        d.key(Qt::Key_Space);
        QVERIFY(d.find<ClickableLabel>("Image4")->isVisible() && !d.find<ClickableLabel>("Image3")->isVisible());
        QCOMPARE(QApplication::focusWidget(), d.find<ClickableLabel>("Image4"));
        QCOMPARE(QAccessible::queryAccessibleInterface(d.find<ClickableLabel>("Image4"))->text(QAccessible::Name),
                 QStringLiteral("笑顔のアイコンの絵"));
        d.key(Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), d.find<ClickableLabel>("Image3"));
        w.helpPage()->previousPage();
        const QStringList round = tabRound();
        QVERIFY(!round.contains(QStringLiteral("Image3")) && !round.contains(QStringLiteral("Image4")));
    }

    void countButtonsAreNamedByCaptionAndCount_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("long unmet") << 0 << QStringLiteral("１ヶ月以上会えていない人 2人");
        QTest::newRow("weekday") << 1 << QStringLiteral("金曜日によく会える人 1人");
        QTest::newRow("never visited") << 2 << QStringLiteral("まだ記録のない人 1人");
        QTest::newRow("planned") << 3 << QStringLiteral("予定（今日より先の記録） 0人");
    }
    void countButtonsAreNamedByCaptionAndCount()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        WindowDriver d;
        // Today is Friday 2001-03-02: 101 and 102 were last met over a month ago, 102 on Fridays.
        d.folder.write("data/hito.kelo", bytes::sjisLines({"101  田中", "102  青木", "103  山本"}));
        d.folder.write("data/hito2/101", header("2001/01/17/水"));
        d.folder.write("data/hito2/102", header("2001/01/19/金") + header("2001/01/12/金"));
        MainWindow& w = d.start();
        CoverPage* cover = w.coverPage();
        QVERIFY(QTest::qWaitFor([&] { return cover->summaryCount() > 0; }, 20000));
        QPushButton* button = control<QPushButton>(cover, QStringLiteral("CountButton_%1").arg(index));
        QCOMPARE(control<QLabel>(cover, QStringLiteral("CountCaption_%1").arg(index))->text() + QLatin1Char(' ')
                     + button->text(),
                 name);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), name);

        // A count that changes is read out anew.
        d.folder.write("data/hito2/103", header("2001/01/10/水"));
        w.lookForChanges();
        QTRY_VERIFY_WITH_TIMEOUT(face->text(QAccessible::Name) != name || index == 1 || index == 3, 20000);
        QCOMPARE(face->text(QAccessible::Name),
                 control<QLabel>(cover, QStringLiteral("CountCaption_%1").arg(index))->text() + QLatin1Char(' ')
                     + button->text());
    }

    void coverButtonsArePressedBySpaceAndEnter_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void coverButtonsArePressedBySpaceAndEnter()
    {
        QFETCH(int, key);
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjisLines({"101  田中"}));
        MainWindow& w = d.start();
        CoverPage* cover = w.coverPage();
        QVERIFY(QTest::qWaitFor([&] { return cover->summaryCount() > 0; }, 20000));
        control<QPushButton>(cover, "CountButton_2")->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(cover, "CountButton_2"));
        d.key(Qt::Key(key));
        QVERIFY(cover->listWindow() && cover->listWindow()->isVisible());
        cover->listWindow()->close();
        QApplication::setActiveWindow(&w);
        control<QPushButton>(cover, "TableButton")->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(cover, "TableButton"));
        d.key(Qt::Key(key));
        QVERIFY(cover->tableWindow() && cover->tableWindow()->isVisible());
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void theCoverIsTabbedInReadingOrder()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjisLines({"101  田中", "102  青木"}));
        // A copy from another computer: the notice under the title shows.
        d.folder.write("data/hito2/101.sync-conflict-20010302-101000-ABCDEFG", header("2001/03/02/金"));
        MainWindow& w = d.start();
        CoverPage* cover = w.coverPage();
        QVERIFY(QTest::qWaitFor(
            [&] { return cover->summaryCount() > 0 && control<ConflictNotice>(cover, "ConflictNotice")->isVisible(); },
            20000));
        control<ConflictNotice>(cover, "ConflictNotice")->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), control<ConflictNotice>(cover, "ConflictNotice"));
        // The counts with nobody in them take no keyboard.
        QStringList expected = {QStringLiteral("CountButton_2"), QStringLiteral("TableButton"),
                                QStringLiteral("SearchButton"), QStringLiteral("BackupsButton")};
        for (int i = 0; i < 7; ++i)
            expected << QStringLiteral("Label1_%1").arg(i);
        QCOMPARE(tabRound(), expected);
        for (QWidget* picture : {static_cast<QWidget*>(control<QLabel>(cover, "Image1")),
                                 static_cast<QWidget*>(control<QLabel>(cover, "Label2"))})
            QCOMPARE(picture->focusPolicy(), Qt::NoFocus);
    }
};

REVISIT_TEST(TestKeyboardShell)
#include "tst_KeyboardShell.moc"
