#include "Bytes.h"
#include "HeldWork.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "backup/BackupWindow.h"
#include "backup/Backups.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTreeWidget>

using Call = ScriptedDialogs::Call;

namespace {

const QString kCopy = QStringLiteral("控え/2001-03-02_10-30-00");

void writeHouse(const TempProgramFolder& folder)
{
    folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n")));
    folder.write("data/hito2/101", bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌\r\n")));
    folder.write("kelo設定.ini", bytes::sjis(QStringLiteral("i110= 12 \r\n")));
}

// The notebook's own files: everything but the copies.
QMap<QString, QByteArray> notebookOf(const QString& root)
{
    QMap<QString, QByteArray> files = bytes::snapshot(root);
    for (auto it = files.begin(); it != files.end();)
        it = it.key().startsWith(QStringLiteral("控え")) ? files.erase(it) : std::next(it);
    return files;
}

QStringList rowsOf(const QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList columns;
        for (int c = 0; c < list->columnCount(); ++c)
            columns << list->topLevelItem(i)->text(c);
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

// The 控え window as it shows once what it reads has landed.
BackupWindow* openBackups(MainWindow& w)
{
    w.openBackupsWindow();
    BackupWindow* window = w.backupsWindow();
    return window && QTest::qWaitFor([window] { return !window->filling(); }, 20000) ? window : nullptr;
}

} // namespace

class TestBackupWindow : public QObject {
    Q_OBJECT
private slots:
    void dailyCopyAndTheListNeverTouchData()
    {
        WindowDriver d;
        writeHouse(d.folder);
        MainWindow& w = d.start();
        const auto before = notebookOf(d.folder.path());
        w.takeDailyBackup();
        QTRY_VERIFY_WITH_TIMEOUT(!w.copying(), 30000);
        QVERIFY(d.folder.exists(kCopy + "/data/hito2/101"));
        w.takeDailyBackup(); // the day has its copy already
        QTRY_VERIFY_WITH_TIMEOUT(!w.copying(), 30000);
        QCOMPARE(backups::listBackups(d.folder.path()).size(), 1);

        BackupWindow* window = openBackups(w);
        QVERIFY(window && window->isVisible());
        w.openBackupsWindow();
        QCOMPARE(w.findChildren<BackupWindow*>().size(), 1); // one at a time
        QCOMPARE(rowsOf(control<QTreeWidget>(window, "copyList")), QStringList{"2001/03/02 10:30:00|2|1|1 KB"});
        QCOMPARE(control<QLabel>(window, "previewLabel")->text(), QStringLiteral("この控えは今のデータと同じです。"));
        QVERIFY(window->findChild<QLabel*>("noteLabel")->text().contains(QStringLiteral("普通のフォルダー")));

        QTest::mouseClick(control<QPushButton>(window, "takeNowButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w.copying(), 30000);
        QCOMPARE(d.dialogs.takeCalls(),
                 QList<Call>{
                     Call(Call::Notice,
                          QStringLiteral("いちばん新しい控えから変わりがないので、新しい控えは取りませんでした。"),
                          QStringLiteral("ご確認"))});

        QTemporaryDir stick;
        d.dialogs.answerFolder(stick.path());
        QTest::mouseClick(control<QPushButton>(window, "saveElsewhere"), Qt::LeftButton);
        const QString saved = QDir(stick.path()).filePath(QStringLiteral("2001-03-02_10-30-00"));
        QCOMPARE(bytes::snapshot(saved), bytes::snapshot(d.folder.file(kCopy)));
        const QList<Call> calls = d.dialogs.takeCalls();
        QCOMPARE(calls.size(), 2); // the folder chooser, then the notice
        QCOMPARE(calls.at(1),
                 Call(Call::Notice, QStringLiteral("控えを保存しました：") + QDir::toNativeSeparators(saved),
                      QStringLiteral("ご確認")));
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(!w.backupsWindow(), 10000);
        QCOMPARE(notebookOf(d.folder.path()), before);
    }

    void theWindowIsThereAtOnceAndFillsIn()
    {
        WindowDriver d;
        writeHouse(d.folder);
        MainWindow& w = d.start();
        w.takeDailyBackup();
        QTRY_VERIFY_WITH_TIMEOUT(!w.copying(), 30000);
        HeldWork held;
        w.openBackupsWindow();
        BackupWindow* window = w.backupsWindow();
        QVERIFY(window && window->isVisible());
        QVERIFY(window->filling());
        QCOMPARE(control<QLabel>(window, "previewLabel")->text(), QStringLiteral("控えを読んでいます…"));
        QCOMPARE(rowsOf(control<QTreeWidget>(window, "copyList")), QStringList());
        QVERIFY(!control<QPushButton>(window, "restoreButton")->isEnabled());
        QVERIFY(!control<QPushButton>(window, "saveElsewhere")->isEnabled());
        held.open();
        QTRY_VERIFY_WITH_TIMEOUT(!window->filling(), 20000);
        QCOMPARE(rowsOf(control<QTreeWidget>(window, "copyList")), QStringList{"2001/03/02 10:30:00|2|1|1 KB"});
        QCOMPARE(control<QLabel>(window, "previewLabel")->text(), QStringLiteral("この控えは今のデータと同じです。"));
        QVERIFY(control<QPushButton>(window, "restoreButton")->isEnabled());
        QVERIFY(control<QPushButton>(window, "saveElsewhere")->isEnabled());
    }

    void closedBeforeItIsFilledIn_data()
    {
        QTest::addColumn<bool>("program"); // the whole program closed, else the 控え window
        QTest::newRow("the window") << false;
        QTest::newRow("the program") << true;
    }
    void closedBeforeItIsFilledIn()
    {
        QFETCH(bool, program);
        WindowDriver d;
        writeHouse(d.folder);
        MainWindow& w = d.start();
        w.takeDailyBackup();
        QTRY_VERIFY_WITH_TIMEOUT(!w.copying(), 30000);
        const auto before = bytes::snapshot(d.folder.path());
        HeldWork held;
        w.openBackupsWindow();
        QPointer<BackupWindow> window = w.backupsWindow();
        QVERIFY(window && window->filling());
        if (program) {
            d.window.reset();
        } else {
            window->close();
            QTRY_VERIFY_WITH_TIMEOUT(!window, 20000);
        }
        held.open();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(bytes::snapshot(d.folder.path()), before);
        if (!program)
            QCOMPARE(rowsOf(control<QTreeWidget>(openBackups(*d.window), "copyList")),
                     QStringList{"2001/03/02 10:30:00|2|1|1 KB"});
    }

    void restoreShowsWhatItChangesAndGoesBack_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void restoreShowsWhatItChangesAndGoesBack()
    {
        QFETCH(bool, ok);
        WindowDriver d;
        writeHouse(d.folder);
        MainWindow& w = d.start();
        w.takeDailyBackup();
        QTRY_VERIFY_WITH_TIMEOUT(!w.copying(), 30000);
        const auto copied = notebookOf(d.folder.path());

        // A day of work: a person registered, a visit stored, the text size changed.
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n103  中村\r\n")));
        d.folder.write("data/hito2/101", bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　今日\r\n"
                                                                    "●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌\r\n")));
        d.folder.write("kelo設定.ini", bytes::sjis(QStringLiteral("i110= 20 \r\n")));
        const auto worked = notebookOf(d.folder.path());
        w.Label1_Click(Page::Entry);
        QCOMPARE(w.state().personList.size(), 3);

        BackupWindow* window = openBackups(w);
        QCOMPARE(control<QLabel>(window, "previewLabel")->text(),
                 QStringLiteral("この控えに戻すと：増える人 0、いなくなる人 1、名前の変わる人 0、記録の変わる人 1"
                                "（入力用の一覧か設定も変わります）"));
        QStringList changes;
        for (int i = 0; i < control<QListWidget>(window, "changeList")->count(); ++i)
            changes << control<QListWidget>(window, "changeList")->item(i)->text();
        QCOMPARE(changes, (QStringList{"いなくなる：103  中村", "記録が変わる：101  田中（1件減る）"}));
        control<QListWidget>(window, "changeList")->setCurrentRow(1);
        QCOMPARE(control<QPlainTextEdit>(window, "nowText")->toPlainText().count(QLatin1Char('\n')), 3);
        QCOMPARE(control<QPlainTextEdit>(window, "nowText")->extraSelections().size(),
                 2); // the two lines of today's record
        QCOMPARE(control<QPlainTextEdit>(window, "copyText")->extraSelections().size(), 0);
        QCOMPARE(control<QPlainTextEdit>(window, "copyText")->document()->firstBlock().text(),
                 QStringLiteral("●　　2001/02/23/金･･･10:00-11:00"));

        d.dialogs.answerQuestion(ok);
        QTest::mouseClick(control<QPushButton>(window, "restoreButton"), Qt::LeftButton);
        QCOMPARE(d.dialogs.takeCalls(),
                 QList<Call>{Call(Call::Question,
                                  QStringLiteral("2001/03/02 10:30:00 の控え（2人、記録1件）に戻しますか\n"
                                                 "今のデータは、先に新しい控えとして残します。"),
                                  QStringLiteral("ご確認"))});
        if (!ok) {
            QCOMPARE(notebookOf(d.folder.path()), worked);
            QCOMPARE(backups::listBackups(d.folder.path()).size(), 1);
            QCOMPARE(d.visibleFrame(), 2);
            return;
        }
        QCOMPARE(notebookOf(d.folder.path()), copied);
        const QList<backups::BackupInfo> copies = backups::listBackups(d.folder.path());
        QCOMPARE(copies.size(), 2);
        QCOMPARE(notebookOf(copies[0].path).value("data/hito.kelo"), worked.value("data/hito.kelo"));
        QCOMPARE(rowsOf(control<QTreeWidget>(window, "copyList")).size(), 2);
        // The window shows the restored notebook, from the cover page, as after a start.
        QCOMPARE(d.visibleFrame(), 1);
        QCOMPARE(d.pageCode(), qint16(101));
        QCOMPARE(w.state().personList, (QStringList{"102  青木", "101  田中"}));
        QCOMPARE(w.state().settings.i110, qint16(12));
        QCOMPARE(w.state().lists.area.size(), 64);
    }
    void copiesRunBesideTheWindow()
    {
        // The copy runs on a thread of its own: the button waits for it, the rest of the window
        // works on, and the copy appears in the list when it lands, the chosen copy still chosen.
        WindowDriver d;
        writeHouse(d.folder);
        MainWindow& w = d.start();
        w.takeDailyBackup();
        BackupWindow* window = openBackups(w);
        // The list comes in off the window's thread, so the day's copy may or may not be over by
        // then: the button waits for it while it is under way.
        QCOMPARE(control<QPushButton>(window, "takeNowButton")->isEnabled(), !w.copying());
        QTRY_VERIFY_WITH_TIMEOUT(control<QPushButton>(window, "takeNowButton")->isEnabled(), 30000);
        QCOMPARE(rowsOf(control<QTreeWidget>(window, "copyList")), QStringList{"2001/03/02 10:30:00|2|1|1 KB"});

        d.folder.write("data/hito2/102", bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　今日\r\n")));
        QTest::mouseClick(control<QPushButton>(window, "takeNowButton"), Qt::LeftButton);
        QVERIFY(w.copying());
        QVERIFY(!control<QPushButton>(window, "takeNowButton")->isEnabled());
        w.Label1_Click(Page::Entry);
        QCOMPARE(d.visibleFrame(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!w.copying(), 30000);
        QVERIFY(control<QPushButton>(window, "takeNowButton")->isEnabled());
        QCOMPARE(rowsOf(control<QTreeWidget>(window, "copyList")),
                 (QStringList{"2001/03/02 10:30:00|2|2|1 KB", "2001/03/02 10:30:00|2|1|1 KB"}));
        QCOMPARE(control<QTreeWidget>(window, "copyList")
                     ->indexOfTopLevelItem(control<QTreeWidget>(window, "copyList")->currentItem()),
                 1);
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>());
    }

    void aRestoreWaitsForTheCopyUnderWay()
    {
        WindowDriver d;
        writeHouse(d.folder);
        MainWindow& w = d.start();
        w.takeDailyBackup();
        QTRY_VERIFY_WITH_TIMEOUT(!w.copying(), 30000);
        const auto copied = notebookOf(d.folder.path());
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n103  中村\r\n")));
        const auto worked = notebookOf(d.folder.path());

        BackupWindow* window = openBackups(w);
        QTest::mouseClick(control<QPushButton>(window, "takeNowButton"), Qt::LeftButton);
        QVERIFY(w.copying());
        d.dialogs.answerQuestion(true);
        QTest::mouseClick(control<QPushButton>(window, "restoreButton"),
                          Qt::LeftButton); // the copy chosen before the new one
        QVERIFY(!w.copying());
        QCOMPARE(d.dialogs.takeCalls().size(), 1); // the question alone
        QCOMPARE(notebookOf(d.folder.path()), copied);
        // The copy under way holds the work; the restore found it the newest and took no other.
        const QList<backups::BackupInfo> copies = backups::listBackups(d.folder.path());
        QCOMPARE(copies.size(), 2);
        QCOMPARE(notebookOf(copies[0].path).value("data/hito.kelo"), worked.value("data/hito.kelo"));
    }

    void aLinkInDataIsLeftOutOfTheDaysCopy()
    {
        // data/hito2/101 a symbolic link: every other file is copied, the warning names the link
        // and its cause, and the copy is listed.
        WindowDriver d;
        writeHouse(d.folder);
        d.folder.write("data/hito2/102", bytes::sjis(QStringLiteral("●　　2001/02/01/木･･･\r\n")));
        QTemporaryDir outside;
        bytes::writeFile(outside.filePath("101"), "elsewhere");
        QVERIFY(QFile::remove(d.folder.file("data/hito2/101")));
        QVERIFY(QFile::link(outside.filePath("101"), d.folder.file("data/hito2/101")));
        MainWindow& w = d.start();
        w.takeDailyBackup();
        QTRY_VERIFY_WITH_TIMEOUT(!w.copying(), 30000);
        QCOMPARE(d.dialogs.takeCalls(),
                 QList<Call>{Call(
                     Call::Warning,
                     QStringLiteral("次のファイルは控えに入れられませんでした（ほかのファイルは控えに入れました）：\n")
                         + QDir::toNativeSeparators(d.folder.file("data/hito2/101"))
                         + QStringLiteral("\nファイルの場所にシンボリックリンクがあります。"),
                     QStringLiteral("ご確認"))});
        QCOMPARE(bytes::readFile(d.folder.file(kCopy + "/data/hito2/102")),
                 bytes::readFile(d.folder.file("data/hito2/102")));
        QCOMPARE(bytes::readFile(d.folder.file(kCopy + "/data/hito.kelo")),
                 bytes::readFile(d.folder.file("data/hito.kelo")));
        QVERIFY(!QFileInfo::exists(d.folder.file(kCopy + "/data/hito2/101")));
        QVERIFY(!QFileInfo(d.folder.file(kCopy + "/data/hito2/101")).isSymLink());
        QCOMPARE(rowsOf(control<QTreeWidget>(openBackups(w), "copyList")), QStringList{"2001/03/02 10:30:00|2|1|1 KB"});
    }

    void closingWaitsForTheCopy()
    {
        WindowDriver d;
        writeHouse(d.folder);
        d.start().takeDailyBackup();
        d.close();
        // Whole, and nothing half-made beside it.
        QCOMPARE(QDir(d.folder.file("控え")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(kCopy).fileName()});
        QCOMPARE(bytes::snapshot(d.folder.file(kCopy + "/data")), bytes::snapshot(d.folder.file("data")));
    }
};

REVISIT_TEST(TestBackupWindow)
#include "tst_BackupWindow.moc"
