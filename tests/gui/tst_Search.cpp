#include "Bytes.h"
#include "HeldWork.h"
#include "PaintCount.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "records/EntryPage.h"
#include "search/SearchResultModel.h"
#include "search/SearchWindow.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QThreadPool>
#include <QTreeView>

#include <memory>

namespace {

void writeFixture(const TempProgramFolder& folder)
{
    folder.write("data/hito.kelo", bytes::sjisLines({QStringLiteral("101  田中"), QStringLiteral("102  青木")}));
    folder.write("data/hito2/101",
                 bytes::sjisLines({QStringLiteral("●　　2001/02/23/金･･･10:00-11:00"), QStringLiteral("　庭の花の話"),
                                   QStringLiteral("●　　2001/02/16/金･･･"), QString(),
                                   QStringLiteral("　ＭＡＹ号を配布")}));
    folder.write("data/hito2/102",
                 bytes::sjisLines({QStringLiteral("●　　2001/01/05/金･･･"), QStringLiteral("　にわの手入れ")}));
}

SearchWindow* pressCtrlFAsBuilding(WindowDriver& d)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : d.window.get();
    QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier);
    return d.window->searchWindow();
}

// The search window with its index built.
SearchWindow* pressCtrlF(WindowDriver& d)
{
    SearchWindow* search = pressCtrlFAsBuilding(d);
    if (search)
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!search->preparing(), 20000); }();
    return search;
}

// What the hit view shows.
QAbstractItemModel* hits(SearchWindow* s)
{
    return control<QTreeView>(s, "resultView")->model();
}

QStringList shownRows(SearchWindow* s)
{
    QStringList rows;
    for (int r = 0; r < hits(s)->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c)
            cells << hits(s)->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// A character as an input method hands it over once it is converted.
void commit(QWidget* box, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void hitsThatBringTheScrollBarArePaintedOnce()
    {
        // More hits than the list shows at once: its scroll bar comes into use, and the list is
        // painted once, not first at its full width and again narrowed by the bar.
        WindowDriver d;
        QStringList lines;
        for (int i = 0; i < 300; ++i)
            lines << QStringLiteral("%1  花田").arg(101 + i);
        d.folder.write("data/hito.kelo", bytes::sjisLines(lines));
        d.start();
        SearchWindow* search = pressCtrlF(d);
        QVERIFY(search);
        QVERIFY(QTest::qWaitForWindowExposed(search));
        auto* view = control<QTreeView>(search, "resultView");
        QTRY_COMPARE(view->verticalScrollBar()->maximum(), 0); // nothing to scroll yet
        QCoreApplication::processEvents();
        PaintCount count;
        view->viewport()->installEventFilter(&count);
        commit(control<QLineEdit>(search, "searchBox"), QStringLiteral("花"));
        QTRY_COMPARE(control<QLabel>(search, "countLabel")->text(), QStringLiteral("300 件"));
        for (int i = 0; i < 5; ++i) // every paint the keystroke leads to has come
            QCoreApplication::processEvents();
        QVERIFY(view->verticalScrollBar()->maximum() > 0);
        QCOMPARE(count.paints, 1);
    }

    void theProgramClosesWithHitsOnShow()
    {
        WindowDriver d;
        writeFixture(d.folder);
        d.start();
        SearchWindow* search = pressCtrlF(d);
        QVERIFY(search);
        control<QLineEdit>(search, "searchBox")->setText(QStringLiteral("庭"));
        QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>(search, "countLabel")->text(), QStringLiteral("1 件"), 20000);
        d.window.reset(); // the search window, still open with its hits, goes with it
    }

    void keystrokesWhileTheIndexIsBuiltAreSearched()
    {
        WindowDriver d;
        writeFixture(d.folder);
        d.start();
        HeldWork held;
        SearchWindow* search = pressCtrlFAsBuilding(d);
        QVERIFY(search);
        QVERIFY(search->isVisible());
        QVERIFY(search->preparing());
        QCOMPARE(control<QLabel>(search, "countLabel")->text(), QStringLiteral("準備しています…"));
        for (const QString& typed : {QStringLiteral("花"), QStringLiteral("の")})
            commit(control<QLineEdit>(search, "searchBox"), typed);
        QCoreApplication::processEvents();
        QCOMPARE(control<QLineEdit>(search, "searchBox")->text(), QStringLiteral("花の"));
        QCOMPARE(control<QLabel>(search, "countLabel")->text(), QStringLiteral("準備しています…"));
        QCOMPARE(hits(search)->rowCount(), 0);
        held.open();
        QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>(search, "countLabel")->text(), QStringLiteral("1 件"), 20000);
        QCOMPARE(shownRows(search), QStringList{QStringLiteral("101  田中|2001/02/23|　庭の花の話")});
    }

    void closedBeforeItsIndexIsBuilt_data()
    {
        QTest::addColumn<bool>("program"); // the whole program closed, else the search window
        QTest::newRow("the search window") << false;
        QTest::newRow("the program") << true;
    }
    void closedBeforeItsIndexIsBuilt()
    {
        QFETCH(bool, program);
        WindowDriver d;
        writeFixture(d.folder);
        d.start();
        const QMap<QString, QByteArray> before = bytes::snapshot(d.folder.file("data"));
        HeldWork held;
        QPointer<SearchWindow> search = pressCtrlFAsBuilding(d);
        QVERIFY(search);
        commit(control<QLineEdit>(search, "searchBox"), QStringLiteral("庭"));
        if (program) {
            d.window.reset();
        } else {
            search->close();
            QTRY_VERIFY_WITH_TIMEOUT(!search, 20000);
        }
        QVERIFY(!search);
        held.open();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (!program) {
            SearchWindow* again = pressCtrlF(d);
            commit(control<QLineEdit>(again, "searchBox"), QStringLiteral("庭"));
            QCOMPARE(control<QLabel>(again, "countLabel")->text(), QStringLiteral("1 件"));
        }
        QCOMPARE(bytes::snapshot(d.folder.file("data")), before);
    }

    // A full house's records are searched in the keystroke's own turn: its hit list and count are
    // final in the frame that follows it.
    void aFullHouseIsSearchedInTheKeystrokesTurn()
    {
        WindowDriver d;
        constexpr int kPeople = 899;
        constexpr int kRecords = 520;
        QByteArray registry;
        for (int p = 0; p < kPeople; ++p)
            registry += QByteArray::number(100 + p) + "  a\r\n";
        d.folder.write("data/hito.kelo", registry);
        QByteArray records;
        for (int r = 0; r < kRecords; ++r)
            records += bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･\r\n　x\r\n"));
        for (int p = 0; p < kPeople; ++p)
            d.folder.write(QStringLiteral("data/hito2/%1").arg(100 + p),
                           p == kPeople - 1 ? records + bytes::sjis(QStringLiteral("●　　2001/02/16/金･･･\r\n　庭\r\n"))
                                            : records);
        d.start();
        SearchWindow* search = pressCtrlF(d);
        QVERIFY(search);
        control<QLineEdit>(search, "searchBox")->setText(QStringLiteral("庭"));
        QCOMPARE(control<QLabel>(search, "countLabel")->text(), QStringLiteral("1 件"));
        QCOMPARE(shownRows(search), QStringList{QStringLiteral("998  a|2001/02/16|　庭")});
    }

    void ctrlFOpensOneSearchFromEveryPage_data()
    {
        QTest::addColumn<int>("page");
        for (int page : {0, 1, 2, 3, 4, 5})
            QTest::addRow("page %d", page) << page;
    }
    void ctrlFOpensOneSearchFromEveryPage()
    {
        QFETCH(int, page);
        WindowDriver d;
        writeFixture(d.folder);
        d.start();
        d.click(QStringLiteral("Label1_%1").arg(page));
        if (page == 2)
            d.find<QLineEdit>("Text3_1")->setFocus(); // the name box: Ctrl+F must not type into it
        const qint16 code = d.pageCode();
        SearchWindow* search = pressCtrlF(d);
        QVERIFY(search);
        QVERIFY(search->isVisible());
        QCOMPARE(d.pageCode(), code);
        if (page == 2)
            QCOMPARE(d.find<QLineEdit>("Text3_1")->text(), QString());
        QApplication::setActiveWindow(d.window.get());
        d.window->activateWindow();
        QCOMPARE(pressCtrlF(d), search); // one at a time
        QCOMPARE(d.window->findChildren<SearchWindow*>().size(), 1);
    }

    void typingShowsTheHitsAndARecordOpensTheRecords()
    {
        WindowDriver d;
        writeFixture(d.folder);
        d.start(); // start-up writes the missing choice lists; the search writes nothing
        const QMap<QString, QByteArray> before = bytes::snapshot(d.folder.file("data"));
        SearchWindow* search = pressCtrlF(d);
        QVERIFY(search);
        QCOMPARE(shownRows(search), QStringList());
        control<QLineEdit>(search, "searchBox")->setText(QStringLiteral("ニワ"));
        QCOMPARE(shownRows(search), QStringList{QStringLiteral("102  青木|2001/01/05|　にわの手入れ")});
        // The lists' order: 102 青木 before 101 田中.
        control<QLineEdit>(search, "searchBox")->setText(QStringLiteral("の"));
        QCOMPARE(shownRows(search), (QStringList{QStringLiteral("102  青木|2001/01/05|　にわの手入れ"),
                                                 QStringLiteral("101  田中|2001/02/23|　庭の花の話")}));
        control<QLineEdit>(search, "searchBox")->clear();
        QTest::keyClicks(control<QLineEdit>(search, "searchBox"), QStringLiteral("MAy"));
        QCOMPARE(shownRows(search), QStringList{QStringLiteral("101  田中|2001/02/16|　ＭＡＹ号を配布")});
        QCOMPARE(control<QLabel>(search, "countLabel")->text(), QStringLiteral("1 件"));
        QTest::keyClick(control<QLineEdit>(search, "searchBox"), Qt::Key_Down);
        QTest::keyClick(control<QLineEdit>(search, "searchBox"), Qt::Key_Return);
        QCOMPARE(d.pageCode(), qint16(203));
        QCOMPARE(d.visibleFrame(), 2);
        EntryPage* entry = d.window->entryPage();
        QCOMPARE(entry->chosenPersonLine(), QStringLiteral("101  田中"));
        QVERIFY(!control<QPlainTextEdit>(entry, "Text2")->isHidden());
        // The editor leaves the empty line out: the record's talk line is its fourth line.
        QCOMPARE(control<QPlainTextEdit>(entry, "Text2")->textCursor().blockNumber(), 3);
        QCOMPARE(control<QPlainTextEdit>(entry, "Text2")->textCursor().block().text(),
                 QStringLiteral("　ＭＡＹ号を配布"));
        QCOMPARE(bytes::snapshot(d.folder.file("data")), before);
    }

    void aPersonLineOpensTheInputState()
    {
        WindowDriver d;
        writeFixture(d.folder);
        d.start(); // start-up writes the missing choice lists; the search writes nothing
        const QMap<QString, QByteArray> before = bytes::snapshot(d.folder.file("data"));
        SearchWindow* search = pressCtrlF(d);
        control<QLineEdit>(search, "searchBox")->setText(QStringLiteral("青木"));
        QCOMPARE(shownRows(search), QStringList{QStringLiteral("102  青木|名簿|102  青木")});
        const QModelIndex row = hits(search)->index(0, 2);
        control<QTreeView>(search, "resultView")->setCurrentIndex(row);
        QTest::mouseClick(control<QTreeView>(search, "resultView")->viewport(), Qt::LeftButton, Qt::NoModifier,
                          control<QTreeView>(search, "resultView")->visualRect(row).center());
        QTest::mouseDClick(control<QTreeView>(search, "resultView")->viewport(), Qt::LeftButton, Qt::NoModifier,
                           control<QTreeView>(search, "resultView")->visualRect(row).center());
        QCOMPARE(d.pageCode(), qint16(202));
        QCOMPARE(d.window->entryPage()->chosenPersonLine(), QStringLiteral("102  青木"));
        QCOMPARE(bytes::snapshot(d.folder.file("data")), before);
    }

    // A character that folds to several (㈱ to "(株)") in a query typed one character at a time.
    void aQueryOfCharactersThatExpandIsFound()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::hex("31 30 31 20 20 61 0D 0A"));
        d.folder.write("data/hito2/101", bytes::hex("81 40 87 8A 83 70 83 93 0D 0A"));
        d.start();
        SearchWindow* search = pressCtrlF(d);
        for (const QString& typed : {QStringLiteral("㈱"), QStringLiteral("パ"), QStringLiteral("ン")})
            commit(control<QLineEdit>(search, "searchBox"), typed);
        QCOMPARE(control<QLineEdit>(search, "searchBox")->text(), QStringLiteral("㈱パン"));
        QCOMPARE(shownRows(search), QStringList{QStringLiteral("101  a||　㈱パン")});
    }

    void aVisitStoredMeanwhileIsFoundAtOnce()
    {
        WindowDriver d;
        writeFixture(d.folder);
        d.start();
        SearchWindow* search = pressCtrlF(d);
        control<QLineEdit>(search, "searchBox")->setText(QStringLiteral("聖書"));
        QCOMPARE(hits(search)->rowCount(), 0);
        d.folder.write("data/hito2/102",
                       bytes::sjisLines({QStringLiteral("●　　2001/03/02/金･･･"), QStringLiteral("　聖書の話")}));
        search->refresh();
        QCOMPARE(shownRows(search), QStringList{QStringLiteral("102  青木|2001/03/02|　聖書の話")});
    }

    void whatIsStoredOnTheWayLeavesTheCaretOnTheHit_data()
    {
        QTest::addColumn<bool>("editRecords"); // the records open and edited, else a visit typed
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("a visit typed") << false
                                       << bytes::sjisLines({QStringLiteral("●　　2001/03/02/金･･･"),
                                                            QStringLiteral("　abc"),
                                                            QStringLiteral("●　　2001/03/01/木･･･10:00-11:00"),
                                                            QStringLiteral("　first"), QStringLiteral("Q　oldtalk"),
                                                            QStringLiteral("　目標―goal")});
        QTest::newRow("records edited above and below")
            << true
            << bytes::sjisLines({QStringLiteral("top"), QStringLiteral("●　　2001/03/01/木･･･10:00-11:00"),
                                 QStringLiteral("　first"), QStringLiteral("Q　oldtalk"), QStringLiteral("　目標―goal"),
                                 QStringLiteral("bottom")});
    }
    void whatIsStoredOnTheWayLeavesTheCaretOnTheHit()
    {
        QFETCH(bool, editRecords);
        QFETCH(QByteArray, stored);
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  Tanaka\r\n102  Aoki\r\n");
        d.folder.write("data/hito2/102",
                       bytes::sjisLines({QStringLiteral("●　　2001/03/01/木･･･10:00-11:00"), QStringLiteral("　first"),
                                         QStringLiteral("　oldtalk"), QStringLiteral("　目標―goal")}));
        MainWindow& w = d.start();
        d.key(Qt::Key_F2);
        d.key(Qt::Key_Down);
        d.key(Qt::Key_Return);
        QCOMPARE(w.entryPage()->chosenPersonLine(), QStringLiteral("102  Aoki"));
        if (editRecords) {
            d.key(Qt::Key_F8);
            QCOMPARE(d.pageCode(), qint16(203));
            QTest::keyClicks(control<QPlainTextEdit>(w.entryPage(), "Text2"), QStringLiteral("top"));
            QTest::keyClick(control<QPlainTextEdit>(w.entryPage(), "Text2"), Qt::Key_Return);
            QTest::keyClick(control<QPlainTextEdit>(w.entryPage(), "Text2"), Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(control<QPlainTextEdit>(w.entryPage(), "Text2"), Qt::Key_Return);
            QTest::keyClicks(control<QPlainTextEdit>(w.entryPage(), "Text2"), QStringLiteral("bottom"));
        } else {
            d.click("Text1_2");
            QTest::keyClicks(control<QPlainTextEdit>(w.entryPage(), "Text1_2"), QStringLiteral("abc"));
        }
        SearchWindow* search = pressCtrlF(d);
        QTest::keyClicks(control<QLineEdit>(search, "searchBox"), QStringLiteral("oldtalk"));
        QTest::keyClick(control<QLineEdit>(search, "searchBox"), Qt::Key_Down);
        QTest::keyClick(control<QLineEdit>(search, "searchBox"), Qt::Key_Return);
        QCOMPARE(d.pageCode(), qint16(203));
        QTest::keyClicks(control<QPlainTextEdit>(w.entryPage(), "Text2"), QStringLiteral("Q"));
        QTest::keyClick(control<QPlainTextEdit>(w.entryPage(), "Text2"), Qt::Key_F7);

        QCOMPARE(d.pageCode(), qint16(201));
        QCOMPARE(d.folder.read("data/hito2/102"), stored);
    }
};

REVISIT_TEST(TestSearch)
#include "tst_Search.moc"
