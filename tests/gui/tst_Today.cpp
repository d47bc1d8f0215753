#include "Bytes.h"
#include "LogCapture.h"
#include "PaintCount.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "app/CoverPage.h"
#include "backup/BackupWindow.h"
#include "records/EntryPage.h"
#include "search/SearchWindow.h"
#include "today/PersonListWindow.h"
#include "today/WhenAtHomeWindow.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

QByteArray header(const char* dateAndWeekday, const char* time)
{
    return bytes::sjis(
        QStringLiteral("●　　%1･･･%2\r\n　雑誌\r\n").arg(QString::fromUtf8(dateAndWeekday), QString::fromUtf8(time)));
}

// Today is Friday 2001-03-02, 10:30. 101 was last met 42 days ago; 102 is found on Fridays
// and has a visit ahead; 103 has no record file; 104 has one empty line; -105 is deleted.
void writeFixture(const TempProgramFolder& folder)
{
    folder.write("data/hito.kelo",
                 bytes::sjisLines({"101  田中", "102  青木", "103  山本", "104  佐藤", "-105  鈴木"}));
    folder.write("data/hito2/101", header("2001/01/19/金", "10:00-11:00") + header("2001/01/12/金", "10時ごろ")
                                       + header("2001/01/06/土", "14:00-15:00"));
    folder.write("data/hito2/102", header("2001/03/09/金", "10:00-11:00") + header("2001/02/23/金", "10:30")
                                       + header("2001/02/16/金", "10:00-11:00") + header("2001/02/14/水", ""));
    folder.write("data/hito2/104", "\r\n");
    folder.write("data/hito2/105", header("2001/02/23/金", "10:00-11:00"));
}

QStringList namesIn(const QTreeWidget* tree, int column = 0)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(column);
    return texts;
}

QStringList countTexts(const CoverPage* cover)
{
    QStringList texts;
    for (int i = 0; i < 4; ++i)
        texts << control<QPushButton>(cover, QStringLiteral("CountButton_%1").arg(i))->text();
    return texts;
}

// The window with its cover page counted, as the user first sees it; nullptr when it never was.
CoverPage* startCounted(WindowDriver& d)
{
    writeFixture(d.folder);
    MainWindow& w = d.start();
    return QTest::qWaitFor([&] { return w.coverPage()->summaryCount() > 0; }, 20000) ? w.coverPage() : nullptr;
}

// The table opened from the counted cover page, as the user opens it; nullptr when it never was.
WhenAtHomeWindow* openTable(WindowDriver& d)
{
    CoverPage* cover = startCounted(d);
    if (!cover)
        return nullptr;
    d.click(QStringLiteral("TableButton"));
    return cover->tableWindow();
}

} // namespace

class TestToday : public QObject {
    Q_OBJECT
private slots:
    void theCoverPageCountsToday()
    {
        WindowDriver d;
        writeFixture(d.folder);
        // Start-up writes the choice lists; the summary comes after the first frame.
        d.window = std::make_unique<MainWindow>(d.folder.path(), d.clock, d.dialogs);
        const QMap<QString, QByteArray> before = bytes::snapshot(d.folder.file("data"));
        CoverPage* cover = d.window->coverPage();
        QCOMPARE(cover->summaryCount(), 0);
        d.showWindow();
        QTRY_COMPARE_WITH_TIMEOUT(countTexts(cover), QStringList({"1人", "2人", "2人", "1人"}), 20000);
        QCOMPARE(control<QLabel>(cover, "TodayDate")->text(), QStringLiteral("今日　2001/03/02（金）"));
        QCOMPARE(control<QLabel>(cover, "CountCaption_0")->text(), QStringLiteral("１ヶ月以上会えていない人"));
        QCOMPARE(control<QLabel>(cover, "CountCaption_1")->text(), QStringLiteral("金曜日によく会える人"));
        QCOMPARE(control<QLabel>(cover, "CountCaption_2")->text(), QStringLiteral("まだ記録のない人"));
        QCOMPARE(d.pageCode(), qint16(101));

        // Shown again after a change made outside: counted afresh.
        d.folder.write("data/hito2/103", header("2001/01/26/金", "9:00-10:00"));
        d.key(Qt::Key_F5);
        d.key(Qt::Key_F1);
        QCOMPARE(countTexts(cover), QStringList({"2人", "3人", "1人", "1人"}));
        d.folder.write("data/hito2/103", QByteArray()); // back to what the snapshot holds: no file
        QVERIFY(QFile::remove(d.folder.file("data/hito2/103")));
        d.key(Qt::Key_F5);
        d.key(Qt::Key_F1);
        QCOMPARE(countTexts(cover), QStringList({"1人", "2人", "2人", "1人"}));
        QCOMPARE(bytes::snapshot(d.folder.file("data")), before);
    }

    void aLargeChangeIsCountedBesideTheWindow()
    {
        WindowDriver d;
        CoverPage* cover = startCounted(d);
        QVERIFY(cover);
        const QMap<QString, QByteArray> before = bytes::snapshot(d.folder.file("data"));
        // More changed bytes than a showing reads at once: read on the reader's thread.
        d.folder.write("data/hito2/103", header("2001/01/26/金", "9:00-10:00").repeated(60000));
        d.key(Qt::Key_F5);
        d.key(Qt::Key_F1);
        QVERIFY(cover->counting());
        QCOMPARE(countTexts(cover), QStringList({"－", "－", "－", "－"}));
        QVERIFY(!control<QPushButton>(cover, "CountButton_0")->isEnabled());
        // A page switch goes ahead while the files are read.
        d.key(Qt::Key_F2);
        QCOMPARE(d.visibleFrame(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(countTexts(cover), QStringList({"2人", "3人", "1人", "1人"}), 20000);
        QVERIFY(!cover->counting());
        QVERIFY(QFile::remove(d.folder.file("data/hito2/103")));
        d.key(Qt::Key_F1);
        QCOMPARE(countTexts(cover), QStringList({"1人", "2人", "2人", "1人"}));
        QCOMPARE(bytes::snapshot(d.folder.file("data")), before);
    }

    void choosingFromACountOpensTheEntryForThePerson_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("date");
        QTest::newRow("long unmet") << 0 << QStringList{"101  田中"} << "2001/01/19";
        // 青木's newest header is a plan ahead: the last meeting is the one before it.
        QTest::newRow("today's weekday") << 1 << QStringList{"102  青木", "101  田中"} << "2001/02/23";
        QTest::newRow("never visited") << 2 << QStringList{"104  佐藤", "103  山本"} << "";
        QTest::newRow("planned") << 3 << QStringList{"102  青木"} << "2001/03/09";
    }
    void choosingFromACountOpensTheEntryForThePerson()
    {
        QFETCH(int, count);
        QFETCH(QStringList, listed);
        QFETCH(QString, date);
        WindowDriver d;
        CoverPage* cover = startCounted(d);
        QVERIFY(cover);
        const QMap<QString, QByteArray> before = bytes::snapshot(d.folder.file("data"));
        d.click(QStringLiteral("CountButton_%1").arg(count));
        PersonListWindow* list = cover->listWindow();
        QVERIFY(list && list->isVisible());
        QVERIFY(
            list->windowTitle().startsWith(control<QLabel>(cover, QStringLiteral("CountCaption_%1").arg(count))->text())
            || count == 3);
        QCOMPARE(namesIn(control<QTreeWidget>(list, "List")), listed);
        QCOMPARE(control<QTreeWidget>(list, "List")->topLevelItem(0)->text(1), date);
        QCOMPARE(control<QTreeWidget>(list, "List")->currentItem(),
                 control<QTreeWidget>(list, "List")->topLevelItem(0));
        QTest::keyClick(control<QTreeWidget>(list, "List"), Qt::Key_Return);
        QCOMPARE(d.pageCode(), qint16(202));
        QCOMPARE(d.visibleFrame(), 2);
        QCOMPARE(d.window->entryPage()->chosenPersonLine(), listed.first());
        QCOMPARE(bytes::snapshot(d.folder.file("data")), before);
        QVERIFY(d.dialogs.takeCalls().isEmpty());
    }

    void theTableCountsEachCell()
    {
        WindowDriver d;
        CoverPage* cover = startCounted(d);
        QVERIFY(cover);
        const QMap<QString, QByteArray> before = bytes::snapshot(d.folder.file("data"));
        d.click(QStringLiteral("TableButton"));
        WhenAtHomeWindow* table = cover->tableWindow();
        QVERIFY(table && table->isVisible());
        QCOMPARE(table->windowTitle(), QStringLiteral("会える曜日と時間帯"));
        const auto cell = [&](int slot, int weekday) {
            return control<QTableWidget>(table, "Table")->item(slot, weekday)->text();
        };
        QCOMPARE(cell(2, 5), QStringLiteral("5"));  // Friday 10-11: two of 101's, three of 102's
        QCOMPARE(cell(6, 6), QStringLiteral("1"));  // Saturday 14-15
        QCOMPARE(cell(14, 3), QStringLiteral("1")); // Wednesday without a time: その他
        QCOMPARE(cell(2, 4), QString());
        QCOMPARE(control<QTableWidget>(table, "Table")->verticalHeaderItem(14)->text(), QStringLiteral("その他"));
        QCOMPARE(control<QTableWidget>(table, "Table")->horizontalHeaderItem(0)->text(), QStringLiteral("日"));
        QCOMPARE(control<QLabel>(table, "Future")->text(), QStringLiteral("うち今日より先の日付（予定）：1件"));
        QCOMPARE(control<QPushButton>(table, "NeverVisited")->text(), QStringLiteral("まだ記録のない人（2人）"));

        // Today at 10:30 is the cell it opens on, its people listed most visits first.
        QCOMPARE(control<QTableWidget>(table, "Table")->currentRow(), 2);
        QCOMPARE(control<QTableWidget>(table, "Table")->currentColumn(), 5);
        QVERIFY(control<QTableWidget>(table, "Table")->item(2, 5)->data(Qt::UserRole + 1).toBool());
        QVERIFY(!control<QTableWidget>(table, "Table")->item(2, 4)->data(Qt::UserRole + 1).toBool());
        QCOMPARE(control<QLabel>(table, "CellTitle")->text(), QStringLiteral("金曜日 10:00-11:00 に会えた人（2人）"));
        QCOMPARE(namesIn(control<QTreeWidget>(table, "People")), QStringList({"102  青木", "101  田中"}));
        QCOMPARE(namesIn(control<QTreeWidget>(table, "People"), 1), QStringList({"3", "2"}));
        QCOMPARE(namesIn(control<QTreeWidget>(table, "People"), 2),
                 QStringList({"2001/02/23", "2001/01/19"})); // never the plan ahead

        control<QCheckBox>(table, "LongUnmetOnly")->click();
        QCOMPARE(cell(2, 5), QStringLiteral("2"));
        QCOMPARE(namesIn(control<QTreeWidget>(table, "People")), QStringList({"101  田中"}));
        QCOMPARE(control<QLabel>(table, "Future")->text(), QStringLiteral("うち今日より先の日付（予定）：0件"));
        control<QCheckBox>(table, "LongUnmetOnly")->click();

        control<QPushButton>(table, "NeverVisited")->click();
        QCOMPARE(namesIn(control<QTreeWidget>(table, "People")), QStringList({"104  佐藤", "103  山本"}));
        QCOMPARE(bytes::snapshot(d.folder.file("data")), before);

        // Opened again: as it was with nothing changed, counted afresh after a change outside.
        table->close();
        d.click(QStringLiteral("TableButton"));
        QCOMPARE(cell(2, 5), QStringLiteral("5"));
        QCOMPARE(namesIn(control<QTreeWidget>(table, "People")), QStringList({"102  青木", "101  田中"}));
        control<QTreeWidget>(table, "People")->setCurrentItem(control<QTreeWidget>(table, "People")->topLevelItem(1));
        table->close();
        d.click(QStringLiteral("TableButton"));
        QCOMPARE(control<QTreeWidget>(table, "People")->currentItem(),
                 control<QTreeWidget>(table, "People")->topLevelItem(1)); // the same list, the place kept
        table->close();
        d.folder.write("data/hito2/104", header("2001/02/02/金", "10:00-11:00"));
        d.click(QStringLiteral("TableButton"));
        QCOMPARE(cell(2, 5), QStringLiteral("6"));
        QCOMPARE(namesIn(control<QTreeWidget>(table, "People")), QStringList({"102  青木", "101  田中", "104  佐藤"}));
        QCOMPARE(control<QTreeWidget>(table, "People")->currentItem(),
                 control<QTreeWidget>(table, "People")->topLevelItem(0));
        QCOMPARE(control<QPushButton>(table, "NeverVisited")->text(), QStringLiteral("まだ記録のない人（1人）"));

        // Left open on another cell while a visit is stored elsewhere: counted when the window
        // comes back to the front, on the cell the user left it at; the same for the never-met list.
        control<QTableWidget>(table, "Table")->setCurrentCell(6, 6);
        d.folder.write("data/hito2/102",
                       header("2001/02/24/土", "14:00-15:00") + header("2001/03/09/金", "10:00-11:00"));
        QApplication::setActiveWindow(d.window.get());
        QApplication::setActiveWindow(table);
        QTRY_COMPARE(cell(6, 6), QStringLiteral("2"));
        QCOMPARE(cell(2, 5), QStringLiteral("4"));
        QCOMPARE(control<QTableWidget>(table, "Table")->currentRow(), 6);
        QCOMPARE(control<QTableWidget>(table, "Table")->currentColumn(), 6);
        QCOMPARE(namesIn(control<QTreeWidget>(table, "People")), QStringList({"102  青木", "101  田中"}));
        control<QPushButton>(table, "NeverVisited")->click();
        d.folder.write("data/hito2/103", header("2001/02/02/金", "10:00-11:00"));
        QApplication::setActiveWindow(d.window.get());
        QApplication::setActiveWindow(table);
        QTRY_COMPARE(control<QPushButton>(table, "NeverVisited")->text(), QStringLiteral("まだ記録のない人（0人）"));
        QCOMPARE(namesIn(control<QTreeWidget>(table, "People")), QStringList());
        QCOMPARE(control<QLabel>(table, "CellTitle")->text(), QStringLiteral("まだ記録のない人（0人）"));
    }

    void theTableShowsShadesSelectionAndToday()
    {
        WindowDriver d;
        WhenAtHomeWindow* table = openTable(d);
        QVERIFY(table);
        QTableWidget* grid = control<QTableWidget>(table, "Table");
        const QImage shown = grid->viewport()->grab().toImage();
        QCOMPARE(shown.devicePixelRatio(), 1.0);
        const auto rectOf = [&](int slot, int weekday) { return grid->visualItemRect(grid->item(slot, weekday)); };
        const auto colourAt = [&](const QPoint& at) { return shown.pixelColor(at); };
        const auto coloursIn = [&](const QRect& rect) {
            QSet<QRgb> colours;
            for (int y = rect.top() + 3; y < rect.bottom() - 2; ++y)
                for (int x = rect.left() + 3; x < rect.right() - 2; ++x)
                    colours.insert(shown.pixel(x, y));
            return colours;
        };

        // Saturday 14-15 holds one visit: its shade, and its count drawn on it.
        const QRect counted = rectOf(6, 6);
        QCOMPARE(colourAt(counted.topLeft() + QPoint(3, 3)), grid->item(6, 6)->background().color());
        QVERIFY(coloursIn(counted).size() > 1);
        // An empty cell: the plain ground alone.
        QCOMPARE(coloursIn(rectOf(8, 1)).size(), 1);
        // Today's cell is the current one: the selection's colour, inside a red frame.
        const QRect today = rectOf(2, 5);
        const QColor selection = colourAt(today.topLeft() + QPoint(4, 4));
        QVERIFY(selection == grid->palette().color(QPalette::Active, QPalette::Highlight)
                || selection == grid->palette().color(QPalette::Inactive, QPalette::Highlight));
        const QColor frame = colourAt(QPoint(today.left() + 1, today.center().y()));
        QVERIFY2(frame.red() > 180 && frame.green() < 60 && frame.blue() < 60, qPrintable(frame.name()));
        QVERIFY(coloursIn(today).size() > 1); // its count, "5"
    }

    void theTableByKeyboard()
    {
        WindowDriver d;
        WhenAtHomeWindow* table = openTable(d);
        QVERIFY(table);
        CoverPage* cover = d.window->coverPage();
        QTableWidget* grid = control<QTableWidget>(table, "Table");
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->currentColumn(), 6);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentRow(), 6);
        QCOMPARE(namesIn(control<QTreeWidget>(table, "People")), QStringList({"101  田中"}));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), control<QTreeWidget>(table, "People"));
        QTest::keyClick(control<QTreeWidget>(table, "People"), Qt::Key_Return);
        QCOMPARE(d.pageCode(), qint16(202));
        QCOMPARE(d.window->entryPage()->chosenPersonLine(), QStringLiteral("101  田中"));

        // Escape closes it; one window: the button opens the same one again, counted afresh.
        QTest::keyClick(control<QTreeWidget>(table, "People"), Qt::Key_Escape);
        QVERIFY(!table->isVisible());
        d.key(Qt::Key_F1);
        d.click(QStringLiteral("TableButton"));
        QCOMPARE(cover->tableWindow(), table);
        QVERIFY(table->isVisible());
        QCOMPARE(cover->findChildren<WhenAtHomeWindow*>().size(), 1);
    }

    void theTableOpenedAgainWithNothingChangedIsNotCountedAgain()
    {
        const LogCapture log("revisit.table");
        WindowDriver d;
        WhenAtHomeWindow* table = openTable(d);
        QVERIFY(table);
        QApplication::setActiveWindow(table);
        QTRY_COMPARE(QApplication::focusWidget(), control<QTableWidget>(table, "Table"));
        QVERIFY(!LogCapture::lines().isEmpty()); // the first opening counts
        const QStringList people = namesIn(control<QTreeWidget>(table, "People"));
        const WId native = table->winId();
        LogCapture::clear();
        QTest::keyClick(control<QTableWidget>(table, "Table"), Qt::Key_Escape);
        QVERIFY(!table->isVisible());
        QApplication::setActiveWindow(d.window.get());
        d.click(QStringLiteral("TableButton"));
        QVERIFY(table->isVisible());
        QCOMPARE(table->winId(), native); // the same native window, not a new one
        QApplication::setActiveWindow(table);
        QTRY_COMPARE(QApplication::focusWidget(), control<QTableWidget>(table, "Table"));
        QCOMPARE(LogCapture::lines(), QStringList());
        QCOMPARE(namesIn(control<QTreeWidget>(table, "People")), people);
        // What the user changes in the window is counted.
        control<QCheckBox>(table, "LongUnmetOnly")->click();
        QCOMPARE(LogCapture::lines(), QStringList{"table counted"});
    }

    void aViewIsNotPaintedAgainAsItsWindowIsActivated_data()
    {
        QTest::addColumn<bool>("inactiveLookOfItsOwn");
        QTest::newRow("one palette for both") << false;
        QTest::newRow("an inactive highlight of its own") << true;
    }

    // The people list and the table's headers look the same in an active and an inactive window:
    // the window losing and gaining the keyboard paints them no more. Where the palette gives an
    // inactive window a look of its own, they are painted again, to show it.
    void aViewIsNotPaintedAgainAsItsWindowIsActivated()
    {
        QFETCH(bool, inactiveLookOfItsOwn);
        WindowDriver d;
        WhenAtHomeWindow* table = openTable(d);
        QVERIFY(table);
        if (inactiveLookOfItsOwn) {
            QPalette palette = table->palette();
            palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(128, 128, 128));
            table->setPalette(palette);
        }
        QApplication::setActiveWindow(table);
        QTRY_COMPARE(QApplication::focusWidget(), control<QTableWidget>(table, "Table"));
        QCoreApplication::processEvents(); // what showing it left to paint
        PaintCount count;
        const auto* grid = control<QTableWidget>(table, "Table");
        for (const QAbstractScrollArea* view :
             std::initializer_list<const QAbstractScrollArea*>{control<QTreeWidget>(table, "People"),
                                                               grid->horizontalHeader(), grid->verticalHeader()})
            view->viewport()->installEventFilter(&count);

        QApplication::setActiveWindow(d.window.get());
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(table);
        QTRY_COMPARE(QApplication::focusWidget(), control<QTableWidget>(table, "Table"));
        QCoreApplication::processEvents();
        if (inactiveLookOfItsOwn)
            QVERIFY(count.paints > 0);
        else
            QCOMPARE(count.paints, 0);
    }

    void theSearchAndBackupButtonsSignal()
    {
        WindowDriver d;
        CoverPage* cover = startCounted(d);
        QVERIFY(cover);
        QSignalSpy search(cover, &CoverPage::searchRequested);
        QSignalSpy backups(cover, &CoverPage::backupsRequested);
        d.click(QStringLiteral("SearchButton"));
        d.click(QStringLiteral("BackupsButton"));
        QCOMPARE(search.size(), 1);
        QCOMPARE(backups.size(), 1);
        QCOMPARE(control<QPushButton>(cover, "SearchButton")->text(), QStringLiteral("検索…"));
        QCOMPARE(control<QPushButton>(cover, "BackupsButton")->text(), QStringLiteral("控え…"));
    }

    void escapeClosesEveryWindowOfItsOwn_data()
    {
        QTest::addColumn<QString>("button"); // the cover page's button that opens the window
        QTest::newRow("when-at-home table") << QStringLiteral("TableButton");
        QTest::newRow("person list") << QStringLiteral("CountButton_0");
        QTest::newRow("search") << QStringLiteral("SearchButton");
        QTest::newRow("控え") << QStringLiteral("BackupsButton");
    }
    void escapeClosesEveryWindowOfItsOwn()
    {
        QFETCH(QString, button);
        WindowDriver d;
        CoverPage* cover = startCounted(d);
        QVERIFY(cover);
        const auto open = [&]() -> QWidget* {
            d.click(button);
            const QList<QWidget*> windows = {cover->tableWindow(), cover->listWindow(), d.window->searchWindow(),
                                             d.window->backupsWindow()};
            for (QWidget* window : windows)
                if (window && window->isVisible())
                    return window;
            return nullptr;
        };
        // Escape from each control that can hold the keyboard, and from the window itself.
        QWidget* first = open();
        QVERIFY(first);
        int controls = 0;
        for (QWidget* child : first->findChildren<QWidget*>())
            controls += child->isVisibleTo(first) && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus);
        QVERIFY(controls > 0);
        for (int k = 0; k <= controls; ++k) {
            const QPointer<QWidget> window = open();
            QVERIFY(window);
            QWidget* target = window;
            int seen = 0;
            for (QWidget* child : window->findChildren<QWidget*>()) {
                if (child->isVisibleTo(window) && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)
                    && seen++ == k)
                    target = child;
            }
            QTest::keyClick(target, Qt::Key_Escape);
            QVERIFY2(!window || !window->isVisible(), qPrintable(target->objectName()));
            QVERIFY(d.window->isVisible());
        }
    }
};

REVISIT_TEST(TestToday)
#include "tst_Today.moc"
