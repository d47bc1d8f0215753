#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "app/SingleInstance.h"
#include "export/SettingsExportPage.h"
#include "notebook/NotebookLock.h"
#include "platform/LocalSocket.h"
#include "platform/TextFile.h"
#include "records/EntryPage.h"
#include "registry/RegistrationPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <future>

using Call = ScriptedDialogs::Call;

namespace {

// A lock as a program on another computer leaves it in a synced folder.
QByteArray otherComputersLock()
{
    return "4242\nrevisit\ndesk-at-home\nffffffffffffffffffffffffffffffff\n9999-their-boot\n";
}

Call refused(const QString& path)
{
    return Call{Call::Warning,
                QStringLiteral("ファイルを保存できませんでした：%1\n読み取り専用で開いています。")
                    .arg(QDir::toNativeSeparators(path)),
                QStringLiteral("ご確認")};
}

void fillNotebook(const TempProgramFolder& folder)
{
    folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
    folder.write("data/hito2/101", bytes::sjis(QStringLiteral("●　　2001/03/01/木･･･\r\n　雑誌\r\n")));
    for (const char* list : {"data/kuiki.txt", "data/talk.txt", "data/moku.txt", "data/yotei.txt"})
        folder.write(QString::fromLatin1(list), bytes::sjis(QStringLiteral("研究\r\n")));
    folder.write("kelo設定.ini", bytes::sjis(QStringLiteral(" 10 \r\n 9 \r\n 9 \r\n\r\n 0 \r\n 0 \r\n")));
}

} // namespace

// One program per notebook: a second start, and a notebook another program holds.
class TestOneProgram : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { textfile::setReadOnly(false); }

    void aHeldNotebookOffersReadOnly_data()
    {
        QTest::addColumn<QByteArray>("lock"); // empty: a folder where the lock file belongs
        QTest::addColumn<QString>("prompt");  // <folder>: the program folder, <lock>: the lock's path
        QTest::newRow("another computer")
            << otherComputersLock()
            << QStringLiteral("このノートは別のパソコン「desk-at-home」の再訪問ノートで開かれています。\n<folder>\n"
                              "読み取り専用で開きますか（キャンセルで終了します）");
        QTest::newRow("no lock can be made")
            << QByteArray()
            << QStringLiteral("このノートを開いている印のファイルを作れませんでした：<lock>\n"
                              "読み取り専用で開きますか（キャンセルで終了します）");
    }
    void aHeldNotebookOffersReadOnly()
    {
        QFETCH(QByteArray, lock);
        QFETCH(QString, prompt);
        for (const bool ok : {false, true}) {
            WindowDriver d;
            fillNotebook(d.folder);
            const QString lockPath = d.folder.file(NotebookLock::fileName());
            if (lock.isEmpty())
                QVERIFY(QDir().mkpath(lockPath));
            else
                d.folder.write(NotebookLock::fileName(), lock);
            const QMap<QString, QByteArray> before = bytes::snapshot(d.folder.path());
            SingleInstance instance(d.folder.path(), d.dialogs);
            d.dialogs.answerQuestion(ok);
            QCOMPARE(instance.start(), ok ? SingleInstance::Start::ReadOnly : SingleInstance::Start::Cancelled);
            QCOMPARE(d.dialogs.takeCalls(),
                     QList<Call>{
                         (Call{Call::Question,
                               QString(prompt)
                                   .replace(QStringLiteral("<folder>"), QDir::toNativeSeparators(d.folder.path()))
                                   .replace(QStringLiteral("<lock>"), QDir::toNativeSeparators(lockPath)),
                               QStringLiteral("ご確認")})});
            QCOMPARE(textfile::isReadOnly(), ok);
            QCOMPARE(bytes::snapshot(d.folder.path()), before);
        }
    }

    void readOnlyWritesNothingAtAll()
    {
        WindowDriver d;
        fillNotebook(d.folder);
        d.folder.write("data/hito2/.101.保存中-abc123", "left by a killed save");
        d.folder.write(NotebookLock::fileName(), otherComputersLock());
        const QMap<QString, QByteArray> before = bytes::snapshot(d.folder.path());
        SingleInstance instance(d.folder.path(), d.dialogs);
        d.dialogs.answerQuestion(true);
        QCOMPARE(instance.start(), SingleInstance::Start::ReadOnly);
        d.dialogs.takeCalls();

        MainWindow& w = d.start();
        QCOMPARE(w.windowTitle(), QStringLiteral("再訪問ノート（読み取り専用）"));
        w.takeDailyBackup(); // none: the copy would be written into the notebook
        w.finishCopies();
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>());

        // A registration: refused, and the typed name stays.
        d.key(Qt::Key_F3);
        control<QLineEdit>(w.registrationPage(), "Text3_1")->setText(QStringLiteral("青木"));
        d.click("Label8");
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>{refused(d.folder.file("data/hito.kelo"))});
        QCOMPARE(control<QLineEdit>(w.registrationPage(), "Text3_1")->text(), QStringLiteral("青木"));
        control<QLineEdit>(w.registrationPage(), "Text3_1")->clear();

        // A visit: refused, and the page keeps the text as after a failed write.
        d.key(Qt::Key_F2);
        selectIn(control<QListWidget>(w.entryPage(), "List1"), QStringLiteral("101  田中"));
        d.click("Label4_2");
        QCOMPARE(d.pageCode(), qint16(202));
        control<QPlainTextEdit>(w.entryPage(), "Text1_2")->setPlainText(QStringLiteral("庭の話"));
        d.click("Label4_1");
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>{refused(d.folder.file("data/hito2/101"))});
        QCOMPARE(d.pageCode(), qint16(202));
        QCOMPARE(control<QPlainTextEdit>(w.entryPage(), "Text1_2")->toPlainText(), QStringLiteral("庭の話"));
        // With nothing typed the page is left: there is nothing to store.
        control<QPlainTextEdit>(w.entryPage(), "Text1_2")->clear();
        d.click("Label4_1");
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>());
        QCOMPARE(d.pageCode(), qint16(201));

        // A pick list saved on the settings page, and an export into the notebook's folder.
        d.click("Label1_4");
        SettingsExportPage* page = w.settingsExportPage();
        control<QComboBox>(page, "Combo1")->setCurrentIndex(2); // 目的設定
        QTest::mouseClick(control<QPlainTextEdit>(page, "Text5")->viewport(), Qt::LeftButton);
        control<QPlainTextEdit>(page, "Text5")->setPlainText(QStringLiteral("研究\n再訪問"));
        d.dialogs.answerQuestion(true);
        d.click("Label15");
        QCOMPARE(d.dialogs.takeCalls(),
                 (QList<Call>{Call{Call::Question, QStringLiteral("項目を保存します。よろしいですか"),
                                   QStringLiteral("ご確認")},
                              refused(d.folder.file("data/moku.txt"))}));
        control<QLineEdit>(page, "Text6")->setText(d.folder.file("out.txt"));
        control<QCheckBox>(page, "Check1_5")->click();
        control<QComboBox>(page, "Combo2")->setCurrentText(QStringLiteral("101  田中"));
        d.click("Label16");
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>{refused(d.folder.file("out.txt"))});

        // The close stores no settings and says nothing.
        d.dialogs.answerQuestion(false); // the unsaved list is asked about again on leaving, and dropped
        d.key(Qt::Key_F1);
        QCOMPARE(d.dialogs.takeCalls(),
                 (QList<Call>{Call{Call::Question, QStringLiteral("項目を保存します。よろしいですか"),
                                   QStringLiteral("ご確認")}}));
        d.close();
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>());
        QCOMPARE(bytes::snapshot(d.folder.path()), before);
        QVERIFY(d.dialogs.allAnswersUsed());
    }

    void aSecondStartBringsTheWindowToTheFront()
    {
        WindowDriver d;
        SingleInstance first(d.folder.path(), d.dialogs);
        QCOMPARE(first.start(), SingleInstance::Start::Open);
        MainWindow& w = d.start();
        first.setWindow(&w);
        w.showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(w.isMinimized(), 30000);

        // What a second start asks, asked from a thread here: the first answers from its event loop.
        std::future<std::optional<QByteArray>> second = std::async(std::launch::async, [&] {
            return localsocket::ask(SingleInstance::socketPath(d.folder.path()), SingleInstance::raiseRequest(), 30000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(second.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 30000);
        QCOMPARE(second.get(), std::optional(SingleInstance::raisedAnswer()));
        QVERIFY(!w.isMinimized());
        QVERIFY(w.isVisible());
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>());
    }

    void aHolderThatDoesNotAnswerIsSaidAndNothingTouched()
    {
        WindowDriver d;
        fillNotebook(d.folder);
        NotebookLock held(d.folder.path()); // a live holder that never listens
        QCOMPARE(held.take(), NotebookLock::State::Taken);
        const QMap<QString, QByteArray> before = bytes::snapshot(d.folder.path());
        SingleInstance second(d.folder.path(), d.dialogs, 300);
        QCOMPARE(second.start(), SingleInstance::Start::NoAnswer);
        QCOMPARE(d.dialogs.takeCalls(),
                 QList<Call>{
                     (Call{Call::Warning,
                           QStringLiteral("このノートはこのパソコンの別の再訪問ノート（プロセス番号 %1）で開かれて"
                                          "いますが、応答がありません。\n%2\n何も変えずに終了します。")
                               .arg(QCoreApplication::applicationPid())
                               .arg(QDir::toNativeSeparators(d.folder.path())),
                           QStringLiteral("ご確認")})});
        QVERIFY(!textfile::isReadOnly());
        QCOMPARE(bytes::snapshot(d.folder.path()), before);
    }
};

REVISIT_TEST(TestOneProgram)
#include "tst_OneProgram.moc"
