#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "app/CoverPage.h"
#include "conflicts/ConflictNotice.h"
#include "conflicts/ConflictWindow.h"
#include "notebook/Settings.h"
#include "records/RecordFile.h"
#include "search/SearchResultModel.h"
#include "search/SearchWindow.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>

namespace {

const QString kCopy = QStringLiteral("data/hito2/101.sync-conflict-20010302-101000-ABCDEFG");
const QString kRegistryCopy = QStringLiteral("data/hito.sync-conflict-20010302-101000-ABCDEFG.kelo");

void writeHouse(const TempProgramFolder& folder)
{
    folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n")));
    folder.write("data/hito2/101", bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･\r\n　雑誌\r\n")));
}

// What the program tells of its conflict copies on the "revisit.conflicts" lines, as a test
// watching from outside reads them.
QStringList g_logged;
QtMessageHandler g_previous = nullptr;
void keepConflictLines(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (qstrcmp(context.category, "revisit.conflicts") == 0 && type == QtInfoMsg)
        g_logged << message;
    else
        g_previous(type, context, message);
}

// The entries of the per-user folder that start so.
QStringList keptAs(const QString& prefix)
{
    return QDir(records::recoveryFolder()).entryList({prefix + QLatin1Char('*')}, QDir::Files);
}

ConflictWindow* openByKeyboard(MainWindow& w)
{
    QTest::keyClick(&w, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    ConflictWindow* window = w.conflictWindow();
    if (window)
        QApplication::setActiveWindow(window);
    return window;
}

} // namespace

class TestConflictWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("revisit.conflicts.info=true"));
        g_previous = qInstallMessageHandler(keepConflictLines);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    void init() { g_logged.clear(); }

    // The whole way by keyboard: the notice, Ctrl+Shift+K, the list first, Tab through both
    // sides and the buttons, Space on the merge; both visits end in the file, the copy in the per-user folder.
    void aRecordCopyIsMergedByKeyboard()
    {
        WindowDriver d;
        writeHouse(d.folder);
        const QByteArray theirs =
            bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　留守\r\n●　　2001/02/23/金･･･\r\n　雑誌\r\n"));
        d.folder.write(kCopy, theirs);
        MainWindow& w = d.start();
        ConflictNotice* notice = w.findChild<ConflictNotice*>("ConflictNotice");
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("別のパソコンとの食い違いがあります (1)"));
        QCOMPARE(notice->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        QCOMPARE(g_logged, QStringList{QStringLiteral("conflicts listed: 1")});

        ConflictWindow* window = openByKeyboard(w);
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("別のパソコンとの食い違い"));
        QCOMPARE(control<QListWidget>(window, "copyList")->currentRow(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), control<QListWidget>(window, "copyList"));
        QVERIFY(control<QPlainTextEdit>(window, "theirsText")->toPlainText().contains(QStringLiteral("留守")));
        QVERIFY(!control<QPlainTextEdit>(window, "oursText")->toPlainText().contains(QStringLiteral("留守")));
        for (QWidget* next : std::initializer_list<QWidget*>{
                 control<QPlainTextEdit>(window, "oursText"), control<QPlainTextEdit>(window, "theirsText"),
                 control<QPushButton>(window, "keepOursButton"), control<QPushButton>(window, "keepTheirsButton"),
                 control<QPushButton>(window, "mergeButton"), control<QPushButton>(window, "closeButton")}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
            QVERIFY(!next->accessibleName().isEmpty());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(window, "mergeButton"));
        QTest::keyClick(control<QPushButton>(window, "mergeButton"), Qt::Key_Space);

        QCOMPARE(
            d.folder.read("data/hito2/101"),
            bytes::hex(
                "81 9C 81 40 81 40 32 30 30 31 2F 30 33 2F 30 32 2F 8B E0 A5 A5 A5 0D 0A 81 40 97 AF 8E E7 0D 0A"
                "81 9C 81 40 81 40 32 30 30 31 2F 30 32 2F 32 33 2F 8B E0 A5 A5 A5 0D 0A 81 40 8E 47 8E 8F 0D 0A"));
        QVERIFY(!d.folder.exists(kCopy));
        const QStringList kept = keptAs(QStringLiteral("食い違いの写し 2001-03-02 "));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(bytes::readFile(QDir(records::recoveryFolder()).filePath(kept.first())), theirs);
        QVERIFY(!notice->isVisible());
        QCOMPARE(control<QListWidget>(window, "copyList")->count(), 1); // "食い違いはありません"
        QVERIFY(!control<QPushButton>(window, "mergeButton")->isEnabled()
                && !control<QPushButton>(window, "keepOursButton")->isEnabled());
        QVERIFY(control<QLabel>(window, "outcomeLabel")->text().contains(kept.first()));
        QCOMPARE(g_logged,
                 (QStringList{QStringLiteral("conflicts listed: 1"), QStringLiteral("resolved: merged data/hito2/101"),
                              QStringLiteral("conflicts listed: 0")}));
        QVERIFY(d.dialogs.takeCalls().isEmpty());
        QTest::keyClick(control<QPushButton>(window, "closeButton"), Qt::Key_Space);
        QVERIFY(!window->isVisible());
    }

    // A copy that arrives from the other computer while the cover page is on show is announced
    // without a restart, and the notice opens the window.
    void aCopyArrivingIsAnnounced()
    {
        WindowDriver d;
        writeHouse(d.folder);
        MainWindow& w = d.start();
        ConflictNotice* notice = w.findChild<ConflictNotice*>("ConflictNotice");
        QVERIFY(notice && !notice->isVisible());
        d.folder.write(kCopy, "\r\n");
        d.folder.write("data/hito2/.syncthing.102.tmp", "\r\n"); // the sync engine's own: no conflict
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 30000);
        QCOMPARE(notice->text(), QStringLiteral("別のパソコンとの食い違いがあります (1)"));
        d.folder.write(kRegistryCopy, "101  X\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(notice->text(), QStringLiteral("別のパソコンとの食い違いがあります (2)"), 30000);
        QCOMPARE(g_logged, (QStringList{QStringLiteral("conflicts listed: 0"), QStringLiteral("conflicts listed: 1"),
                                        QStringLiteral("conflicts listed: 2")}));
        QTest::keyClick(notice, Qt::Key_Space);
        QVERIFY(w.conflictWindow() && w.conflictWindow()->isVisible());
        QCOMPARE(control<QListWidget>(w.conflictWindow(), "copyList")->count(), 2);
    }

    // A search hit in a conflict copy opens the window where the copy is dealt with, never the
    // person's own records at a line they do not have.
    void aSearchHitInACopyOpensTheWindow()
    {
        WindowDriver d;
        writeHouse(d.folder);
        d.folder.write(kCopy, bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　留守\r\n")));
        MainWindow& w = d.start();
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        SearchWindow* search = w.searchWindow();
        QVERIFY(search);
        control<QLineEdit>(search, "searchBox")->setText(QStringLiteral("留守"));
        auto* hits = dynamic_cast<SearchResultModel*>(control<QTreeView>(search, "resultView")->model());
        QVERIFY(hits);
        QTRY_VERIFY_WITH_TIMEOUT(!search->preparing() && !hits->searching(), 20000);
        QCOMPARE(hits->index(0, 0).data().toString(), QStringLiteral("101  田中（食い違いの写し）"));
        QTest::keyClick(control<QLineEdit>(search, "searchBox"), Qt::Key_Down);
        QTest::keyClick(control<QLineEdit>(search, "searchBox"), Qt::Key_Return);
        QVERIFY(w.conflictWindow() && w.conflictWindow()->isVisible());
        QCOMPARE(d.pageCode(), w.state().pageCode); // no page switched
        QVERIFY(w.coverPage()->isVisible());
    }

    // The registry is never merged: the window says why, and あちらを残す puts the other computer's
    // list in place, the list shown read again, this computer's kept aside.
    void theRegistryKeepsOneSide()
    {
        WindowDriver d;
        writeHouse(d.folder);
        const QByteArray ours = d.folder.read("data/hito.kelo");
        const QByteArray theirs = bytes::sjis(QStringLiteral("101  田中\r\n102  鈴木\r\n"));
        d.folder.write(kRegistryCopy, theirs);
        MainWindow& w = d.start();
        ConflictWindow* window = openByKeyboard(w);
        QVERIFY(window);
        QVERIFY(!control<QPushButton>(window, "mergeButton")->isEnabled());
        QVERIFY(control<QLabel>(window, "reasonLabel")->text().contains(QStringLiteral("記録のファイルにだけ")));
        QVERIFY(control<QPushButton>(window, "keepOursButton")->isEnabled()
                && control<QPushButton>(window, "keepTheirsButton")->isEnabled());
        QTest::keyClick(control<QPushButton>(window, "keepTheirsButton"), Qt::Key_Space);
        QCOMPARE(d.folder.read("data/hito.kelo"), theirs);
        QVERIFY(!d.folder.exists(kRegistryCopy));
        const QStringList kept = keptAs(QStringLiteral("食い違いで置き換えた元 2001-03-02 "));
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().endsWith(QStringLiteral(" hito.kelo")));
        QCOMPARE(bytes::readFile(QDir(records::recoveryFolder()).filePath(kept.first())), ours);
        QVERIFY(w.state().personList.contains(QStringLiteral("102  鈴木")));
        QVERIFY(g_logged.contains(QStringLiteral("resolved: theirs data/hito.kelo")));
    }

    // The settings kept from the other computer are the values in use, and the close writes them.
    void theSettingsKeptFromThereStay()
    {
        WindowDriver d;
        writeHouse(d.folder);
        d.folder.write("kelo設定.ini", bytes::sjis(QStringLiteral("[記録①文字大]\r\ni110= 12 \r\n")));
        d.folder.write("kelo設定.sync-conflict-20010302-101000-ABCDEFG.ini",
                       bytes::sjis(QStringLiteral("[記録①文字大]\r\ni110= 14 \r\n")));
        MainWindow& w = d.start();
        QCOMPARE(w.state().settings.i110, 12);
        ConflictWindow* window = openByKeyboard(w);
        QVERIFY(window);
        QTest::keyClick(control<QPushButton>(window, "keepTheirsButton"), Qt::Key_Space);
        QCOMPARE(w.state().settings.i110, 14);
        d.close();
        SettingsValues written;
        settings::LoadSettings(d.folder.path(), written);
        QCOMPARE(written.i110, 14);
    }

    // What is no file the program can write is listed as it is and never acted on.
    void aFolderOrEmptyCopyIsShownHonestly()
    {
        WindowDriver d;
        writeHouse(d.folder);
        d.folder.write(kCopy + QStringLiteral("/inside"), "x");
        d.folder.write("data/hito2/102.sync-conflict-20010302-101000-ABCDEFG", QByteArray());
        d.folder.write("data/hito2/103.sync-conflict-20010302-101000-ABCDEFG", bytes::hex("81 40 FF 80 0D 0A"));
        MainWindow& w = d.start();
        ConflictWindow* window = openByKeyboard(w);
        QVERIFY(window);
        QCOMPARE(control<QListWidget>(window, "copyList")->count(), 3);
        control<QListWidget>(window, "copyList")->setCurrentRow(2);
        QCOMPARE(control<QPlainTextEdit>(window, "theirsText")->toPlainText(),
                 QStringLiteral("\u3000") + QChar(0xDCFF) + QChar(0xDC80));
        QVERIFY(control<QLabel>(window, "oursCaption")->text().contains(QStringLiteral("（ファイルがありません）")));
        control<QListWidget>(window, "copyList")->setCurrentRow(0);
        QVERIFY(
            control<QListWidget>(window, "copyList")->item(0)->text().endsWith(QStringLiteral("（フォルダーです）")));
        QVERIFY(!control<QPushButton>(window, "keepOursButton")->isEnabled()
                && !control<QPushButton>(window, "keepTheirsButton")->isEnabled()
                && !control<QPushButton>(window, "mergeButton")->isEnabled());
        QVERIFY(!control<QLabel>(window, "reasonLabel")->text().isEmpty());
        control<QListWidget>(window, "copyList")->setCurrentRow(1);
        QVERIFY(control<QLabel>(window, "theirsCaption")->text().contains(QStringLiteral("（空のファイルです）")));
        QVERIFY(control<QPushButton>(window, "mergeButton")->isEnabled());
        QTest::keyClick(control<QPushButton>(window, "keepOursButton"), Qt::Key_Space);
        QVERIFY(!d.folder.exists("data/hito2/102.sync-conflict-20010302-101000-ABCDEFG"));
        QVERIFY(!d.folder.exists("data/hito2/102"));
        QVERIFY(d.folder.exists(kCopy + QStringLiteral("/inside")));
    }

    // The start-up clean-up removes the program's own temporaries only: conflict copies, the sync
    // engine's files and a copy whose name looks like a temporary all stay, byte for byte.
    void theStartUpRemovesNoneOfThem()
    {
        WindowDriver d;
        writeHouse(d.folder);
        const QStringList kept = {
            kCopy,
            kRegistryCopy,
            QStringLiteral("data/moku.sync-conflict-20010302-101000-ABCDEFG.txt"),
            QStringLiteral("kelo設定.sync-conflict-20010302-101000-ABCDEFG.ini"),
            QStringLiteral("data/hito2/.syncthing.101.tmp"),
            QStringLiteral("data/.hito.kelo.sync-conflict-20010302-101000-ABCDEFG.保存中-AbC123"),
            QStringLiteral("data/hito2/.101.sync-conflict-20010302-101000-ABCDEFG.保存中-AbC123"),
        };
        for (const QString& name : kept)
            d.folder.write(name, name.toUtf8());
        d.folder.write("data/hito2/.101.保存中-AbC123", "half a save");
        d.start();
        QVERIFY(!d.folder.exists("data/hito2/.101.保存中-AbC123")); // the clean-up did run
        for (const QString& name : kept)
            QCOMPARE(d.folder.read(name), name.toUtf8());
    }
};

REVISIT_TEST(TestConflictWindow)
#include "tst_ConflictWindow.moc"
