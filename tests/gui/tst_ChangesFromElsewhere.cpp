#include "Bytes.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "analysis/AnalysisPage.h"
#include "app/CoverPage.h"
#include "platform/ChangeWatcher.h"
#include "records/EntryPage.h"
#include "registry/RegistrationPage.h"
#include "search/SearchWindow.h"
#include "today/PersonListWindow.h"
#include "today/WhenAtHomeWindow.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTreeWidget>

#include <cstdio>
#include <unistd.h>

using Call = ScriptedDialogs::Call;

namespace {

constexpr int kWait = 20000;
constexpr int kNever = 3600 * 1000; // a fallback look that never comes within a test

QByteArray visit(const char* dateAndWeekday)
{
    return bytes::sjis(QStringLiteral("●　　%1･･･10:00-11:00\r\n　雑誌\r\n").arg(QString::fromUtf8(dateAndWeekday)));
}

// Today is Friday 2001-03-02. 田中 was last met 42 days ago, on a Friday; 青木 a week ago, on a
// Friday; 山本 has no record file.
void writeFixture(const TempProgramFolder& folder)
{
    folder.write("data/hito.kelo", bytes::sjisLines({"101  田中", "102  青木", "103  山本"}));
    folder.write("data/hito2/101", visit("2001/01/19/金"));
    folder.write("data/hito2/102", visit("2001/02/23/金"));
}

// As a sync engine places a file: its temporary written beside it, then renamed over it.
void placeAsSyncEngine(const TempProgramFolder& folder, const QString& relative, const QByteArray& data)
{
    const QFileInfo target(folder.file(relative));
    const QString temporary = target.dir().filePath(QStringLiteral(".syncthing.%1.tmp").arg(target.fileName()));
    bytes::writeFile(temporary, data);
    QCOMPARE(std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target.filePath()).constData()),
             0);
}

// Rewrites a data file in place through a second name of it outside the data folders: the
// folders' watch sees nothing, as over a network folder, while the file is changed all the same.
void rewriteUnseen(const TempProgramFolder& folder, const QString& relative, const QByteArray& data)
{
    const QString other = folder.file(QStringLiteral("same-file-elsewhere"));
    QFile::remove(other);
    QCOMPARE(::link(QFile::encodeName(folder.file(relative)).constData(), QFile::encodeName(other).constData()), 0);
    bytes::writeFile(other, data);
    QVERIFY(QFile::remove(other));
    QCOMPARE(folder.read(relative), data);
}

QStringList countTexts(const CoverPage* cover)
{
    QStringList texts;
    for (int i = 0; i < 4; ++i)
        texts << control<QPushButton>(cover, QStringLiteral("CountButton_%1").arg(i))->text();
    return texts;
}

QStringList namesIn(const QTreeWidget* tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// The window on the fixture with its cover page counted, the fallback look set as given.
CoverPage* startCounted(WindowDriver& d, int fallback)
{
    writeFixture(d.folder);
    MainWindow& w = d.start();
    w.changeWatcher()->setFallbackInterval(fallback);
    // Counted, and watching (which begins with a look): what is written from now on is news.
    const bool ready = QTest::qWaitFor(
        [&] { return w.coverPage()->summaryCount() > 0 && !w.coverPage()->counting() && w.changeWatcher()->active(); },
        kWait);
    return ready ? w.coverPage() : nullptr;
}

QString perUserFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The editor open on 田中's records with text added at its end, the keyboard in it.
EntryPage* openEditor(WindowDriver& d, const QString& typed)
{
    writeFixture(d.folder);
    MainWindow& w = d.start();
    EntryPage* entry = w.entryPage();
    d.key(Qt::Key_F2);
    selectIn(control<QListWidget>(entry, "List1"), QStringLiteral("101  田中"));
    d.click("Label4_2");
    d.click("Label4_2"); // 以前の記録＞＞
    if (d.pageCode() != 203)
        return nullptr;
    QTextCursor end = control<QPlainTextEdit>(entry, "Text2")->textCursor();
    end.movePosition(QTextCursor::End);
    control<QPlainTextEdit>(entry, "Text2")->setTextCursor(end);
    control<QPlainTextEdit>(entry, "Text2")->insertPlainText(typed);
    return entry;
}

const QString kAnnouncement =
    QStringLiteral("この記録は別の所で書き換えられました。保存するときに、どちらを残すかお尋ねします。");

} // namespace

// Another program or computer changes the data files while the window is open.
class TestChangesFromElsewhere : public QObject {
    Q_OBJECT
private slots:
    void init() { QDir(perUserFolder()).removeRecursively(); }

    void theCoverPageOnShowCountsWhatArrives_data()
    {
        QTest::addColumn<QString>("file"); // placed, or removed when the bytes are null
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("counts");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QStringList>("neverMet"); // the open list of those never met
        QTest::newRow("a visit") << "data/hito2/103" << visit("2001/03/01/木")
                                 << QStringList{"1人", "2人", "0人", "0人"}
                                 << "cover counted: long=1 weekday=2 never=0 planned=0" << QStringList();
        QTest::newRow("a visit ahead") << "data/hito2/103" << visit("2001/03/09/金")
                                       << QStringList{"1人", "3人", "0人", "1人"}
                                       << "cover counted: long=1 weekday=3 never=0 planned=1" << QStringList();
        QTest::newRow("a person") << "data/hito.kelo"
                                  << bytes::sjisLines({"101  田中", "102  青木", "103  山本", "104  小林"})
                                  << QStringList{"1人", "2人", "2人", "0人"}
                                  << "cover counted: long=1 weekday=2 never=2 planned=0"
                                  << QStringList{"103  山本", "104  小林"};
        QTest::newRow("a file gone") << "data/hito2/101" << QByteArray() << QStringList{"0人", "1人", "2人", "0人"}
                                     << "cover counted: long=0 weekday=1 never=2 planned=0"
                                     << QStringList{"103  山本", "101  田中"};
    }
    void theCoverPageOnShowCountsWhatArrives()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, counts);
        QFETCH(QString, logged);
        QFETCH(QStringList, neverMet);
        const LogCapture log("revisit.refresh");
        WindowDriver d;
        CoverPage* cover = startCounted(d, kNever); // the folders' events alone
        QVERIFY(cover);
        QCOMPARE(countTexts(cover), QStringList({"1人", "2人", "1人", "0人"}));
        QCOMPARE(LogCapture::lines(), QStringList{"cover counted: long=1 weekday=2 never=1 planned=0"});
        d.click("CountButton_2");
        PersonListWindow* list = cover->listWindow();
        QVERIFY(list && list->isVisible());
        QCOMPARE(namesIn(control<QTreeWidget>(list, "List")), QStringList{"103  山本"});

        if (bytes.isNull())
            QVERIFY(QFile::remove(d.folder.file(file)));
        else
            placeAsSyncEngine(d.folder, file, bytes);

        QTRY_COMPARE_WITH_TIMEOUT(countTexts(cover), counts, kWait);
        QCOMPARE(LogCapture::lines().last(), logged);
        QCOMPARE(namesIn(control<QTreeWidget>(list, "List")), neverMet);
        QVERIFY(list->isVisible());
        QCOMPARE(d.visibleFrame(), 1);
        QCOMPARE(d.pageCode(), qint16(101));
    }

    void aChangeWithoutAnEventIsFoundByTheLookEverySoOften()
    {
        WindowDriver d;
        CoverPage* cover = startCounted(d, 50);
        QVERIFY(cover);
        rewriteUnseen(d.folder, "data/hito2/102", visit("2001/01/05/金"));
        QTRY_COMPARE_WITH_TIMEOUT(countTexts(cover), QStringList({"2人", "2人", "1人", "0人"}), kWait);
    }

    void comingBackToTheFrontReadsAgain()
    {
        WindowDriver d;
        CoverPage* cover = startCounted(d, kNever);
        QVERIFY(cover);
        QWidget elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        QTRY_VERIFY_WITH_TIMEOUT(!d.window->isActiveWindow(), kWait);
        rewriteUnseen(d.folder, "data/hito2/102", visit("2001/01/05/金"));
        QApplication::setActiveWindow(d.window.get());
        QTRY_COMPARE_WITH_TIMEOUT(countTexts(cover), QStringList({"2人", "2人", "1人", "0人"}), kWait);
    }

    void nothingIsReadAgainWhenNothingChanged()
    {
        const LogCapture log("revisit.refresh");
        WindowDriver d;
        CoverPage* cover = startCounted(d, 10);
        QVERIFY(cover);
        d.click("TableButton");
        d.window->openSearchWindow();
        d.window->activateWindow();
        QApplication::setActiveWindow(d.window.get());
        const int read = cover->filesRead();
        const int counted = cover->summaryCount();
        QSignalSpy looks(d.window->changeWatcher(), &ChangeWatcher::lookNow);
        QTRY_VERIFY_WITH_TIMEOUT(looks.count() >= 5, kWait);
        d.key(Qt::Key_F5);
        QCOMPARE(d.visibleFrame(), 6);
        d.key(Qt::Key_F1);
        QCOMPARE(d.visibleFrame(), 1);
        QCOMPARE(cover->filesRead(), read);
        QCOMPARE(cover->summaryCount(), counted);
        QCOMPARE(LogCapture::lines().size(), 1);
    }

    void aWatcherWithoutFallbackLooksOnlyOnEvents()
    {
        TempProgramFolder folder;
        ChangeWatcher polled({folder.path()});
        ChangeWatcher onEvents({folder.path()});
        polled.setFallbackInterval(1);
        onEvents.setFallbackInterval(0);
        QSignalSpy polledLooks(&polled, &ChangeWatcher::lookNow);
        QSignalSpy eventLooks(&onEvents, &ChangeWatcher::lookNow);
        polled.setActive(true);
        onEvents.setActive(true);
        QTRY_VERIFY_WITH_TIMEOUT(polledLooks.count() >= 3, kWait); // the other has had the time to look again
        QCOMPARE(eventLooks.count(), 1);                           // the first look, at once
        folder.write("a", "\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(eventLooks.count(), 2, kWait);
    }

    void theWatchingStopsWhileNothingOnShowNeedsIt()
    {
        WindowDriver d;
        CoverPage* cover = startCounted(d, kNever);
        QVERIFY(cover);
        ChangeWatcher* watcher = d.window->changeWatcher();
        QTRY_VERIFY_WITH_TIMEOUT(watcher->active(), kWait);
        d.window->showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(!watcher->active(), kWait);
        placeAsSyncEngine(d.folder, "data/hito2/103", visit("2001/03/01/木"));
        d.window->showNormal();
        // What changed meanwhile is read once the window is back.
        QTRY_COMPARE_WITH_TIMEOUT(countTexts(cover), QStringList({"1人", "2人", "0人", "0人"}), kWait);
        QVERIFY(watcher->active());

        // Writing a visit: nothing on show reads the files.
        d.key(Qt::Key_F2);
        selectIn(control<QListWidget>(d.window->entryPage(), "List1"), QStringLiteral("102  青木"));
        d.click("Label4_2");
        QCOMPARE(d.pageCode(), qint16(202));
        QTRY_VERIFY_WITH_TIMEOUT(!watcher->active(), kWait);
    }

    void theRegistrationListsFollowTheRegistry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("number"); // the number box afterwards
        QTest::newRow("no name typed") << QString() << "105";
        QTest::newRow("a name typed") << QStringLiteral("佐藤") << "105";
    }
    void theRegistrationListsFollowTheRegistry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, number);
        WindowDriver d;
        CoverPage* cover = startCounted(d, kNever);
        QVERIFY(cover);
        RegistrationPage* page = d.window->registrationPage();
        d.key(Qt::Key_F3);
        QCOMPARE(control<QLineEdit>(page, "Text3_0")->text(), QStringLiteral("104"));
        selectIn(control<QListWidget>(page, "List2"), QStringLiteral("102  青木"));
        control<QListWidget>(page, "List2")->currentItem()->setSelected(true);
        control<QLineEdit>(page, "Text3_1")->setFocus();
        control<QLineEdit>(page, "Text3_1")->setText(typed);

        placeAsSyncEngine(d.folder, "data/hito.kelo",
                          bytes::sjisLines({"101  田中", "102  青木", "103  山本", "104  小林"}));

        // In the lists' order, by the names' codes.
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(control<QListWidget>(page, "List2")),
                                  QStringList({"103  山本", "104  小林", "102  青木", "101  田中"}), kWait);
        QVERIFY(control<QListWidget>(page, "List2")->currentItem());
        QCOMPARE(control<QListWidget>(page, "List2")->currentItem()->text(), QStringLiteral("102  青木"));
        QVERIFY(control<QListWidget>(page, "List2")->currentItem()->isSelected());
        QCOMPARE(control<QLineEdit>(page, "Text3_1")->text(), typed);
        QCOMPARE(control<QLineEdit>(page, "Text3_0")->text(), number);
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(page, "Text3_1"));
        QCOMPARE(d.pageCode(), qint16(301));
    }

    void theEntryPagesListFollowsTheRegistry()
    {
        WindowDriver d;
        CoverPage* cover = startCounted(d, kNever);
        QVERIFY(cover);
        EntryPage* entry = d.window->entryPage();
        d.key(Qt::Key_F2);
        selectIn(control<QListWidget>(entry, "List1"), QStringLiteral("103  山本"));
        placeAsSyncEngine(d.folder, "data/hito.kelo", bytes::sjisLines({"100  小林", "101  田中", "103  山本"}));
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(control<QListWidget>(entry, "List1")),
                                  QStringList({"103  山本", "100  小林", "101  田中"}), kWait);
        QVERIFY(control<QListWidget>(entry, "List1")->currentItem());
        QCOMPARE(control<QListWidget>(entry, "List1")->currentItem()->text(), QStringLiteral("103  山本"));
    }

    void theAnalysisOnShowFollowsTheRecords()
    {
        WindowDriver d;
        CoverPage* cover = startCounted(d, kNever);
        QVERIFY(cover);
        AnalysisPage* page = d.window->analysisPage();
        d.key(Qt::Key_F4);
        QCOMPARE(itemsOf(control<QListWidget>(page, "List3")), QStringList{"101  田中"});
        QCOMPARE(control<QListWidget>(page, "List3")->currentItem()->text(), QStringLiteral("101  田中"));

        // 青木 not met for two months after all: listed too, the user still on 田中.
        placeAsSyncEngine(d.folder, "data/hito2/102", visit("2001/01/05/金"));
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(control<QListWidget>(page, "List3")), QStringList({"102  青木", "101  田中"}),
                                  kWait);
        QVERIFY(control<QListWidget>(page, "List3")->currentItem());
        QCOMPARE(control<QListWidget>(page, "List3")->currentItem()->text(), QStringLiteral("101  田中"));
        QVERIFY(page->recordBoxText().startsWith(QStringLiteral("＜101  田中＞\r\n●　　2001/01/19/金")));

        // An older visit of 田中 found elsewhere: the figures of the person on show follow.
        QCOMPARE(control<QLabel>(page, "Label17_0")->text(), QStringLiteral("0"));
        placeAsSyncEngine(d.folder, "data/hito2/101", visit("2001/01/19/金") + visit("2001/01/14/日"));
        QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>(page, "Label17_0")->text(), QStringLiteral("50"), kWait);
        QCOMPARE(control<QLabel>(page, "Label17_5")->text(), QStringLiteral("50"));

        // 田中 met yesterday: gone from the list, the box on the one left.
        placeAsSyncEngine(d.folder, "data/hito2/101", visit("2001/03/01/木") + visit("2001/01/19/金"));
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(control<QListWidget>(page, "List3")), QStringList{"102  青木"}, kWait);
        QVERIFY(page->recordBoxText().startsWith(QStringLiteral("＜102  青木＞\r\n●　　2001/01/05/金")));

        // A person registered elsewhere, whose record file is still on its way: none is made here.
        QSignalSpy looks(d.window->changeWatcher(), &ChangeWatcher::lookNow);
        placeAsSyncEngine(d.folder, "data/hito.kelo",
                          bytes::sjisLines({"101  田中", "102  青木", "103  山本", "104  小林"}));
        QTRY_VERIFY_WITH_TIMEOUT(looks.count() > 0, kWait);
        QVERIFY(!d.folder.exists("data/hito2/104"));
        QCOMPARE(d.pageCode(), qint16(401));
    }

    void theAnalysisPageShownReadsTheRegistryAgain()
    {
        WindowDriver d;
        CoverPage* cover = startCounted(d, kNever);
        QVERIFY(cover);
        d.key(Qt::Key_F2); // the person list as it stands
        d.key(Qt::Key_F5); // the help page shows no files: nothing is looked at meanwhile
        QTRY_VERIFY_WITH_TIMEOUT(!d.window->changeWatcher()->active(), kWait);
        d.folder.write("data/hito2/104", visit("2001/01/12/金"));
        placeAsSyncEngine(d.folder, "data/hito.kelo",
                          bytes::sjisLines({"101  田中", "102  青木", "103  山本", "104  小林"}));
        d.key(Qt::Key_F4);
        QCOMPARE(itemsOf(control<QListWidget>(d.window->analysisPage(), "List3")),
                 QStringList({"104  小林", "101  田中"}));
    }

    void anOpenTableAndSearchShowWhatArrives()
    {
        WindowDriver d;
        CoverPage* cover = startCounted(d, kNever);
        QVERIFY(cover);
        d.click("TableButton");
        WhenAtHomeWindow* table = cover->tableWindow();
        QVERIFY(table && table->isVisible());
        QCOMPARE(control<QPushButton>(table, "NeverVisited")->text(), QStringLiteral("まだ記録のない人（1人）"));
        d.window->openSearchWindow();
        SearchWindow* search = d.window->searchWindow();
        QTRY_VERIFY_WITH_TIMEOUT(!search->preparing(), kWait);
        control<QLineEdit>(search, "searchBox")->setText(QStringLiteral("小林"));
        QCOMPARE(control<QLabel>(search, "countLabel")->text(), QStringLiteral("0 件"));
        // Neither window coming to the front reads what is written next.
        QTRY_VERIFY_WITH_TIMEOUT(search->isActiveWindow(), kWait);

        placeAsSyncEngine(d.folder, "data/hito.kelo",
                          bytes::sjisLines({"101  田中", "102  青木", "103  山本", "104  小林"}));

        QTRY_COMPARE_WITH_TIMEOUT(control<QPushButton>(table, "NeverVisited")->text(),
                                  QStringLiteral("まだ記録のない人（2人）"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>(search, "countLabel")->text(), QStringLiteral("1 件"), kWait);
        QCOMPARE(control<QLineEdit>(search, "searchBox")->text(), QStringLiteral("小林"));
    }

    void theEditorAnnouncesAChangeAndTheStoreAsks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asked");
        QTest::newRow("text typed") << QStringLiteral("\n　追記") << true;
        QTest::newRow("nothing typed") << QString() << false;
    }
    void theEditorAnnouncesAChangeAndTheStoreAsks()
    {
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        WindowDriver d;
        EntryPage* entry = openEditor(d, typed);
        QVERIFY(entry);
        const QString shown = control<QPlainTextEdit>(entry, "Text2")->toPlainText();
        const int caret = control<QPlainTextEdit>(entry, "Text2")->textCursor().position();
        QVERIFY(control<QLabel>(entry, "ChangedNote")->isHidden());

        const QByteArray theirs = visit("2001/03/01/木") + visit("2001/01/19/金");
        placeAsSyncEngine(d.folder, "data/hito2/101", theirs);

        QTRY_VERIFY_WITH_TIMEOUT(control<QLabel>(entry, "ChangedNote")->isVisible(), kWait);
        QCOMPARE(control<QLabel>(entry, "ChangedNote")->text(), kAnnouncement);
        // Not reloaded: the user's text, caret and keyboard stay.
        QCOMPARE(control<QPlainTextEdit>(entry, "Text2")->toPlainText(), shown);
        QCOMPARE(control<QPlainTextEdit>(entry, "Text2")->textCursor().position(), caret);
        QCOMPARE(QApplication::focusWidget(), control<QPlainTextEdit>(entry, "Text2"));
        QVERIFY(control<QLabel>(entry, "ChangedNote")->geometry().bottom()
                < control<QPlainTextEdit>(entry, "Text2")->geometry().top());
        QCOMPARE(d.dialogs.calls(), QList<Call>());

        if (asked)
            d.dialogs.answerChoice(0); // あちらを残す
        d.key(Qt::Key_F7);
        const QList<Call> calls = d.dialogs.takeCalls();
        QCOMPARE(!calls.isEmpty() && calls.first().kind == Call::Choice, asked);
        QCOMPARE(d.folder.read("data/hito2/101"), theirs);
        QCOMPARE(d.pageCode(), qint16(201));
        QVERIFY(control<QLabel>(entry, "ChangedNote")->isHidden());
        QVERIFY(d.dialogs.allAnswersUsed());
    }

    void closingAfterDecliningSaysWhyNothingWasStored()
    {
        WindowDriver d;
        EntryPage* entry = openEditor(d, QStringLiteral("\n　追記"));
        QVERIFY(entry);
        placeAsSyncEngine(d.folder, "data/hito2/101", visit("2001/03/01/木"));
        d.dialogs.answerChoice(-1);      // the question's close box
        d.dialogs.answerQuestion(false); // and then stay
        d.window->close();

        const QStringList kept = QDir(perUserFolder()).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        const QList<Call> calls = d.dialogs.takeCalls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].kind, Call::Choice);
        QCOMPARE(calls[1], (Call{Call::Question,
                                 QStringLiteral("記録はほかで書き換えられていたため、保存していません。"
                                                "入力した内容は次のファイルに残しました：\n%1\n保存せずに終了しますか")
                                     .arg(QDir::toNativeSeparators(QDir(perUserFolder()).filePath(kept[0]))),
                                 QStringLiteral("ご確認")}));
        QVERIFY(d.window->isVisible());
        QCOMPARE(d.pageCode(), qint16(203));
        QCOMPARE(d.folder.read("data/hito2/101"), visit("2001/03/01/木"));
    }
};

REVISIT_TEST(TestChangesFromElsewhere)
#include "tst_ChangesFromElsewhere.moc"
