#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "analysis/AnalysisPage.h"
#include "app/CoverPage.h"
#include "backup/BackupWindow.h"
#include "conflicts/ConflictWindow.h"
#include "platform/QtDialogs.h"
#include "search/SearchWindow.h"
#include "today/PersonListWindow.h"
#include "today/WhenAtHomeWindow.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace {

QByteArray visit(const char* dateAndWeekday)
{
    return bytes::sjis(QStringLiteral("●　　%1･･･\r\n　雑誌\r\n").arg(QString::fromUtf8(dateAndWeekday)));
}

// Today is Friday 2001-03-02. 101 was last met 42 days ago (401), on two Sundays and a
// Wednesday; 102 met 20 days ago (402); 103 never.
void writeHouse(const TempProgramFolder& folder)
{
    folder.write("data/hito.kelo", bytes::sjisLines({"101  田中", "102  青木", "103  山本"}));
    folder.write("data/hito2/101", visit("2001/01/19/日") + visit("2001/01/14/日") + visit("2001/01/10/水"));
    folder.write("data/hito2/102", visit("2001/02/10/土"));
}

// The controls that Tab reaches from the focus, in order, until it leaves within or comes back.
QStringList tabWalk(const QWidget* within)
{
    QStringList names;
    QWidget* start = QApplication::focusWidget();
    for (int step = 0; step < 40 && start; ++step) {
        QWidget* now = QApplication::focusWidget();
        if (!now || !within->isAncestorOf(now) || (step > 0 && now == start))
            break;
        names << now->objectName();
        QTest::keyClick(now, Qt::Key_Tab);
    }
    return names;
}

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A window of the program as the user opens it, with the keyboard in it.
using Opener = std::function<QWidget*(WindowDriver&)>;

QWidget* focusIn(QWidget* window)
{
    if (!window)
        return nullptr;
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitFor(
            [window] { return QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget()); },
            10000))
        return nullptr;
    return window;
}

QWidget* openList(WindowDriver& d)
{
    CoverPage* cover = d.window->coverPage();
    if (!QTest::qWaitFor([cover] { return cover->summaryCount() > 0; }, 20000))
        return nullptr;
    cover->openList(0);
    return focusIn(cover->listWindow());
}

QWidget* openTable(WindowDriver& d)
{
    CoverPage* cover = d.window->coverPage();
    if (!QTest::qWaitFor([cover] { return cover->summaryCount() > 0; }, 20000))
        return nullptr;
    cover->openTable();
    return focusIn(cover->tableWindow());
}

QWidget* openAnalysis(WindowDriver& d)
{
    d.key(Qt::Key_F4);
    return d.window->analysisPage();
}

QWidget* openSearch(WindowDriver& d)
{
    d.window->openSearchWindow();
    SearchWindow* search = d.window->searchWindow();
    if (!QTest::qWaitFor([search] { return !search->preparing(); }, 20000)) // its index built
        return nullptr;
    return focusIn(search);
}

QWidget* openBackups(WindowDriver& d)
{
    d.window->takeDailyBackup();
    if (!QTest::qWaitFor([&d] { return !d.window->copying(); }, 30000))
        return nullptr;
    d.window->openBackupsWindow();
    BackupWindow* backups = d.window->backupsWindow();
    if (!QTest::qWaitFor([backups] { return !backups->filling(); }, 20000)) // what it shows read
        return nullptr;
    return focusIn(backups);
}

QWidget* openConflicts(WindowDriver& d)
{
    d.window->openConflictWindow();
    return focusIn(d.window->conflictWindow());
}

QWidget* child(QWidget* window, const QString& name)
{
    return window ? window->findChild<QWidget*>(name) : nullptr;
}

// Whether ClickableLabel is a real button yet (focus, keys, role), as the page buttons need it.
// Runs look on the box once it is open, from inside its own event loop.
void whenOpen(const std::function<void(QWidget*)>& look)
{
    QTimer::singleShot(0, qApp, [look] { look(QApplication::activeModalWidget()); });
}

} // namespace

Q_DECLARE_METATYPE(Opener)

class TestKeyboardWindows : public QObject {
    Q_OBJECT
private slots:
    void analysisTabOrder_data()
    {
        QTest::addColumn<int>("turns"); // next clicks from the first category
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first category: no back") << 0 << QStringList{"List3", "Print", "Text4", "Label10_2"};
        QTest::newRow("second: both ways") << 1 << QStringList{"List3", "Print", "Text4", "Label10_1", "Label10_2"};
        QTest::newRow("last: no next") << 3 << QStringList{"List3", "Print", "Text4", "Label10_1"};
    }
    void analysisTabOrder()
    {
        QFETCH(int, turns);
        QFETCH(QStringList, order);
        WindowDriver d;
        writeHouse(d.folder);
        MainWindow& w = d.start();
        d.key(Qt::Key_F4);
        for (int i = 0; i < turns; ++i)
            d.key(Qt::Key_Right);
        control<QListWidget>(w.analysisPage(), "List3")->setFocus();
        QCOMPARE(tabWalk(w.analysisPage()), order);
    }

    void analysisNames_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        const auto row = [](const char* tag, int turns, const char* control, QAccessible::Role role, const char* name) {
            QTest::newRow(tag) << turns << QString::fromLatin1(control) << int(role) << QString::fromUtf8(name);
        };
        row("list by its category", 0, "List3", QAccessible::List, "１ヶ月以上会えていない人");
        row("list follows the category", 1, "List3", QAccessible::List, "２から４週間のうちに会えた人");
        row("list back on the last", 3, "List3", QAccessible::List, "１週間以内に会えた人");
        row("next names where it goes", 0, "Label10_2", QAccessible::Button, "次へ：２から４週間のうちに会えた人");
        row("back names where it goes", 2, "Label10_1", QAccessible::Button, "戻る：２から４週間のうちに会えた人");
        row("record box by its caption", 0, "Text4", QAccessible::EditableText, "先回の情報");
        row("Sunday's figure", 0, "Label17_0", QAccessible::StaticText, "日曜日 66％");
        row("Wednesday's figure", 0, "Label17_3", QAccessible::StaticText, "水曜日 33％");
        row("Saturday's figure", 0, "Label17_6", QAccessible::StaticText, "土曜日 0％");
        row("the heading is read", 1, "Label10_0", QAccessible::StaticText, "２から４週間のうちに会えた人");
        row("a figure of nobody", 2, "Label17_0", QAccessible::StaticText, "日曜日 0％");
    }
    void analysisNames()
    {
        QFETCH(int, turns);
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        WindowDriver d;
        writeHouse(d.folder);
        MainWindow& w = d.start();
        d.key(Qt::Key_F4);
        for (int i = 0; i < turns; ++i)
            d.key(Qt::Key_Right);
        QWidget* widget = w.analysisPage()->findChild<QWidget*>(control);
        QVERIFY(widget);
        QAccessibleInterface* iface = accessible(widget);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), name);
        // A caption used as a button is a button whatever the label underneath; the heading never one.
        if (role == QAccessible::Button) {
            QVERIFY(widget->focusPolicy() & Qt::TabFocus);
            QCOMPARE(iface->role(), QAccessible::Button);
        } else
            QCOMPARE(iface->role(), QAccessible::Role(role));
        if (control == QLatin1String("Label10_0"))
            QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
    }

    void enterInTheRecordBoxOpensTheRecords()
    {
        WindowDriver d;
        writeHouse(d.folder);
        MainWindow& w = d.start();
        d.key(Qt::Key_F4);
        control<QPlainTextEdit>(w.analysisPage(), "Text4")->setFocus();
        QTest::keyClick(control<QPlainTextEdit>(w.analysisPage(), "Text4"), Qt::Key_Return);
        QCOMPARE(d.pageCode(), qint16(203));
        QCOMPARE(d.visibleFrame(), 2);
    }

    void spaceAndEnterTurnTheCategory_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void spaceAndEnterTurnTheCategory()
    {
        QFETCH(int, key);
        WindowDriver d;
        writeHouse(d.folder);
        MainWindow& w = d.start();
        d.key(Qt::Key_F4);
        control<ClickableLabel>(w.analysisPage(), "Label10_2")->setFocus();
        QTest::keyClick(control<ClickableLabel>(w.analysisPage(), "Label10_2"), Qt::Key(key));
        QCOMPARE(d.pageCode(), qint16(402));
        QCOMPARE(itemsOf(control<QListWidget>(w.analysisPage(), "List3")), QStringList{"102  青木"});
        control<ClickableLabel>(w.analysisPage(), "Label10_1")->setFocus();
        QTest::keyClick(control<ClickableLabel>(w.analysisPage(), "Label10_1"), Qt::Key(key));
        QCOMPARE(d.pageCode(), qint16(401));
    }

    void windowsTabOrderAndTitle_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("person list") << Opener(openList) << QStringLiteral("１ヶ月以上会えていない人")
                                     << QStringList{"List", "Print"};
        QTest::newRow("when at home") << Opener(openTable) << QStringLiteral("会える曜日と時間帯")
                                      << QStringList{"Table", "NeverVisited", "People", "Print", "LongUnmetOnly"};
        QTest::newRow("search") << Opener(openSearch) << QStringLiteral("検索 － 再訪問ノート")
                                << QStringList{"searchBox", "resultView"};
        QTest::newRow("backups") << Opener(openBackups) << QStringLiteral("控え")
                                 << QStringList{"copyList",   "takeNowButton", "saveElsewhere", "restoreButton",
                                                "changeList", "nowText",       "copyText"};
        QTest::newRow("conflicts") << Opener(openConflicts) << QStringLiteral("別のパソコンとの食い違い")
                                   << QStringList{"copyList", "oursText", "theirsText", "closeButton"};
    }
    void windowsTabOrderAndTitle()
    {
        QFETCH(Opener, open);
        QFETCH(QString, title);
        QFETCH(QStringList, order);
        WindowDriver d;
        writeHouse(d.folder);
        d.start();
        QWidget* window = open(d);
        QVERIFY(window);
        QAccessibleInterface* iface = accessible(window);
        QCOMPARE(iface->role(), QAccessible::Window);
        QCOMPARE(iface->text(QAccessible::Name), title);
        QCOMPARE(tabWalk(window), order);
        // Escape closes it, wherever its keyboard is, as it closes a box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    void windowsNames_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        const auto row = [](const char* tag, Opener open, const char* control, QAccessible::Role role,
                            const char* name) {
            QTest::newRow(tag) << open << QString::fromLatin1(control) << int(role) << QString::fromUtf8(name);
        };
        row("person list", openList, "List", QAccessible::Tree, "１ヶ月以上会えていない人");
        row("the table", openTable, "Table", QAccessible::Table, "曜日と時間帯ごとの、これまでに会えた回数");
        row("the cell's people", openTable, "People", QAccessible::Tree, "金曜日 10:00-11:00 に会えた人（0人）");
        row("never visited", openTable, "NeverVisited", QAccessible::Button, "まだ記録のない人（1人）");
        row("search box", openSearch, "searchBox", QAccessible::EditableText, "検索");
        row("hits", openSearch, "resultView", QAccessible::Tree, "検索結果");
        row("hit count", openSearch, "countLabel", QAccessible::StatusBar, "探したい言葉を入れてください");
        row("copies", openBackups, "copyList", QAccessible::Tree, "控えの一覧");
        row("changes", openBackups, "changeList", QAccessible::List, "この控えに戻すと変わる人");
        row("records now", openBackups, "nowText", QAccessible::EditableText, "今の記録");
        row("records then", openBackups, "copyText", QAccessible::EditableText, "控えの記録");
        row("copy status", openBackups, "statusLabel", QAccessible::StatusBar, "");
        row("conflict list", openConflicts, "copyList", QAccessible::List, "食い違いの一覧");
        row("conflict outcome", openConflicts, "outcomeLabel", QAccessible::StatusBar, "");
    }
    void windowsNames()
    {
        QFETCH(Opener, open);
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        WindowDriver d;
        writeHouse(d.folder);
        d.start();
        QWidget* widget = child(open(d), control);
        QVERIFY(widget);
        QAccessibleInterface* iface = accessible(widget);
        QCOMPARE(iface->role(), QAccessible::Role(role));
        QCOMPARE(iface->text(QAccessible::Name), name);
    }

    void boxesAreLabelledByTheirCaptions_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("caption");
        QTest::newRow("this side") << Opener(openConflicts) << QStringLiteral("oursText")
                                   << QStringLiteral("oursCaption");
        QTest::newRow("other side") << Opener(openConflicts) << QStringLiteral("theirsText")
                                    << QStringLiteral("theirsCaption");
        QTest::newRow("previous record") << Opener(openAnalysis) << QStringLiteral("Text4")
                                         << QStringLiteral("Label11");
    }
    void boxesAreLabelledByTheirCaptions()
    {
        QFETCH(Opener, open);
        QFETCH(QString, box);
        QFETCH(QString, caption);
        WindowDriver d;
        writeHouse(d.folder);
        d.start();
        QWidget* window = open(d);
        QWidget* widget = child(window, box);
        QVERIFY(widget);
        QStringList labels;
        for (const auto& [label, relation] : accessible(widget)->relations(QAccessible::Label))
            labels << label->object()->objectName();
        QCOMPARE(labels, QStringList{caption});
    }

    void theHitCountIsAStatusThatFollowsTheQuery()
    {
        WindowDriver d;
        writeHouse(d.folder);
        d.start();
        auto* search = static_cast<SearchWindow*>(openSearch(d));
        QVERIFY(search);
        QAccessibleInterface* count = accessible(control<QLabel>(search, "countLabel"));
        QCOMPARE(count->role(), QAccessible::StatusBar);
        control<QLineEdit>(search, "searchBox")->setText(QStringLiteral("田中"));
        QTRY_COMPARE_WITH_TIMEOUT(count->text(QAccessible::Name), QStringLiteral("1 件"), 20000);
        control<QLineEdit>(search, "searchBox")->setText(QStringLiteral("雑誌"));
        QTRY_COMPARE_WITH_TIMEOUT(count->text(QAccessible::Name), QStringLiteral("4 件"), 20000);
    }

    void theCopysEndIsAStatus()
    {
        WindowDriver d;
        writeHouse(d.folder);
        d.start();
        auto* backups = static_cast<BackupWindow*>(openBackups(d));
        QVERIFY(backups);
        d.folder.write("data/hito2/103", visit("2001/03/02/金"));
        QTest::mouseClick(control<QPushButton>(backups, "takeNowButton"), Qt::LeftButton);
        QCOMPARE(accessible(control<QLabel>(backups, "statusLabel"))->text(QAccessible::Name),
                 QStringLiteral("控えを取っています…"));
        QTRY_COMPARE_WITH_TIMEOUT(accessible(control<QLabel>(backups, "statusLabel"))->text(QAccessible::Name),
                                  QStringLiteral("控えを取りました：2001/03/02 10:30:00"), 30000);
        QCOMPARE(d.dialogs.takeCalls(), QList<ScriptedDialogs::Call>());
    }

    void tableCellsAreReadWithTheirHeaders()
    {
        WindowDriver d;
        writeHouse(d.folder);
        d.start();
        auto* table = static_cast<WhenAtHomeWindow*>(openTable(d));
        QVERIFY(table);
        QAccessibleTableInterface* grid = accessible(control<QTableWidget>(table, "Table"))->tableInterface();
        QVERIFY(grid);
        QAccessibleInterface* cell = grid->cellAt(control<QTableWidget>(table, "Table")->currentRow(),
                                                  control<QTableWidget>(table, "Table")->currentColumn());
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("0回"));
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        QCOMPARE(place->columnHeaderCells().value(0)->text(QAccessible::Name), QStringLiteral("金"));
        QCOMPARE(place->rowHeaderCells().value(0)->text(QAccessible::Name),
                 control<QTableWidget>(table, "Table")
                     ->verticalHeaderItem(control<QTableWidget>(table, "Table")->currentRow())
                     ->text());
    }

    void aBoxIsReadWithItsText_data()
    {
        QTest::addColumn<int>("kind"); // 0 question, 1 notice, 2 warning, 3 choice
        for (int kind : {0, 1, 2, 3})
            QTest::addRow("kind %d", kind) << kind;
    }
    void aBoxIsReadWithItsText()
    {
        QFETCH(int, kind);
        QtDialogs dialogs;
        QString name, description;
        QAccessible::Role role = QAccessible::NoRole;
        whenOpen([&](QWidget* open) {
            auto* box = qobject_cast<QMessageBox*>(open);
            QVERIFY(box);
            QAccessibleInterface* iface = accessible(box);
            role = iface->role();
            name = iface->text(QAccessible::Name);
            description = iface->text(QAccessible::Description);
            box->reject();
        });
        const QString prompt = QStringLiteral("新しい人を保存しますか");
        const QString title = QStringLiteral("ご確認");
        if (kind == 0)
            dialogs.question(prompt, title);
        else if (kind == 1)
            dialogs.notice(prompt, title);
        else if (kind == 2)
            dialogs.warning(prompt, title);
        else
            dialogs.choice(prompt, title, {QStringLiteral("あちら")});
        QCOMPARE(role, QAccessible::AlertMessage);
        QCOMPARE(name, title);
        QCOMPARE(description, prompt);
    }
};

REVISIT_TEST(TestKeyboardWindows)
#include "tst_KeyboardWindows.moc"
