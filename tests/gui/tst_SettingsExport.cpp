#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "export/SettingsExportPage.h"
#include "notebook/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardPaths>

using Call = ScriptedDialogs::Call;

namespace {

Call question(const char* prompt)
{
    return {Call::Question, QString::fromUtf8(prompt), QStringLiteral("ご確認")};
}

Call notice(const QString& prompt)
{
    return {Call::Notice, prompt, QStringLiteral("ご確認")};
}

// Where the chooser opens when the export path names no folder there is.
QString desktopOrHome()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

// Clicks into the editor, as a user does before typing.
void touchEditor(SettingsExportPage* page)
{
    QTest::mouseClick(control<QPlainTextEdit>(page, "Text5")->viewport(), Qt::LeftButton);
}

QByteArray header(const char* date, const char* weekday)
{
    return bytes::sjis(QStringLiteral("●　　%1/%2･･･\r\n").arg(QLatin1String(date), QString::fromUtf8(weekday)));
}

} // namespace

class TestSettingsExport : public QObject {
    Q_OBJECT
private slots:
    void openingShowsTheAreaList()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_4");
        const QString text = control<QPlainTextEdit>(w.settingsExportPage(), "Text5")->toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("1-\n2-\n")));
        QVERIFY(text.endsWith(QStringLiteral("\nO\nP")));
        QCOMPARE(text.split('\n').size(), 64);
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void savingAListAsksAndReloadsIt()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        SettingsExportPage* page = w.settingsExportPage();
        d.click("Label1_4");
        d.click("Label15"); // untouched: nothing happens
        QVERIFY(d.dialogs.calls().isEmpty());

        control<QComboBox>(page, "Combo1")->setCurrentIndex(2); // 目的設定
        touchEditor(page);
        control<QPlainTextEdit>(page, "Text5")->setPlainText(QStringLiteral("研究\n\n再訪問"));
        d.dialogs.answerQuestion(true);
        d.click("Label15");
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>{question("項目を保存します。よろしいですか")});
        QCOMPARE(d.folder.read("data/moku.txt"), bytes::sjis(QStringLiteral("研究\r\n\r\n再訪問\r\n")));
        QCOMPARE(w.state().lists.goal, QStringList({"研究", "", "再訪問"}));

        d.click("Label15"); // the question was the last edit's; nothing more to ask
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void touchingWithoutTypingStillAsks()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_4");
        const QByteArray before = d.folder.read("data/kuiki.txt");
        touchEditor(w.settingsExportPage());
        d.dialogs.answerQuestion(true);
        d.click("Label15");
        QCOMPARE(d.dialogs.takeCalls().size(), 1);
        QCOMPARE(d.folder.read("data/kuiki.txt"), before);
    }

    void cancelKeepsTheFileAndAsksNoMore()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_4");
        touchEditor(w.settingsExportPage());
        control<QPlainTextEdit>(w.settingsExportPage(), "Text5")->setPlainText(QStringLiteral("X"));
        d.dialogs.answerQuestion(false);
        d.click("Label1_0"); // leaving the page runs the save question
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>{question("項目を保存します。よろしいですか")});
        QCOMPARE(d.visibleFrame(), 1);
        QCOMPARE(w.state().lists.area.size(), 64);
        QCOMPARE(control<QPlainTextEdit>(w.settingsExportPage(), "Text5")->toPlainText(), QStringLiteral("X"));
        d.click("Label1_3"); // still 601 on the cover page; the flag was cleared
        QVERIFY(d.dialogs.calls().isEmpty());
        QCOMPARE(d.folder.read("data/kuiki.txt").size(), QByteArray("1-\r\n").size() * 9 + 5 * 39 + 3 * 16);
    }

    void theReleaseAfterTheQuestionIsNoNewEdit_data()
    {
        QTest::addColumn<bool>("byKey");    // the question of F1 leaving the page, else of "設定を保存"
        QTest::addColumn<bool>("answer");   // OK, else Cancel
        QTest::addColumn<bool>("byEscape"); // the box closed by Escape, whose release reaches the editor
        QTest::addColumn<QByteArray>("stored");
        const QByteArray defaults = QByteArray();
        QTest::newRow("F1, OK") << true << true << false << QByteArray("ok1\r\n");
        QTest::newRow("F1, Cancel") << true << false << false << defaults;
        QTest::newRow("F1, Escape") << true << false << true << defaults;
        QTest::newRow("設定を保存, OK") << false << true << false << QByteArray("ok1\r\n");
        QTest::newRow("設定を保存, Escape") << false << false << true << defaults;
    }
    void theReleaseAfterTheQuestionIsNoNewEdit()
    {
        QFETCH(bool, byKey);
        QFETCH(bool, answer);
        QFETCH(bool, byEscape);
        QFETCH(QByteArray, stored);
        WindowDriver d;
        MainWindow& w = d.start();
        SettingsExportPage* page = w.settingsExportPage();
        d.click("Label1_4");
        control<QComboBox>(page, "Combo1")->setCurrentIndex(2); // 目的設定
        const QByteArray before = d.folder.read("data/moku.txt");
        touchEditor(page);
        QCOMPARE(QApplication::focusWidget(), control<QPlainTextEdit>(page, "Text5"));
        QTest::keyClick(control<QPlainTextEdit>(page, "Text5"), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(control<QPlainTextEdit>(page, "Text5"), QStringLiteral("ok1"));
        QPointer<QWidget> keyboard; // where the keyboard was while the box was open
        d.dialogs.whileOpen = [&] { keyboard = QApplication::focusWidget(); };
        d.dialogs.answerQuestion(answer);
        if (byKey)
            d.key(Qt::Key_F1);
        else
            d.click("Label15");
        if (byEscape && keyboard)
            QTest::keyRelease(keyboard, Qt::Key_Escape);
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>{question("項目を保存します。よろしいですか")});
        QCOMPARE(d.folder.read("data/moku.txt"), stored.isNull() ? before : stored);

        d.key(Qt::Key_F3); // nothing touched since the question: nothing to ask
        QVERIFY(d.dialogs.calls().isEmpty());
        QCOMPARE(d.visibleFrame(), 3);
    }

    void aKeyInTheEditorAfterTheQuestionAsksAgain()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_4");
        touchEditor(w.settingsExportPage());
        d.dialogs.answerQuestion(false);
        d.click("Label15");
        QCOMPARE(d.dialogs.takeCalls().size(), 1);
        QTest::keyClick(control<QPlainTextEdit>(w.settingsExportPage(), "Text5"),
                        Qt::Key_Right); // a key, even one that changes nothing
        d.dialogs.answerQuestion(false);
        d.key(Qt::Key_F1);
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>{question("項目を保存します。よろしいですか")});
    }

    void switchingListsDiscardsSilently()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        SettingsExportPage* page = w.settingsExportPage();
        d.click("Label1_4");
        control<QComboBox>(page, "Combo1")->setCurrentIndex(1);
        const QByteArray talk = d.folder.read("data/talk.txt");
        touchEditor(page);
        control<QPlainTextEdit>(page, "Text5")->setPlainText(QStringLiteral("edited"));
        control<QComboBox>(page, "Combo1")->setCurrentIndex(3);
        QVERIFY(d.dialogs.calls().isEmpty());
        QVERIFY(control<QPlainTextEdit>(page, "Text5")->toPlainText().startsWith(QStringLiteral("一両日中に行く")));
        QCOMPARE(d.folder.read("data/talk.txt"), talk);
    }

    void aDeletedListFileComesBackOnSelection()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_4");
        QFile::remove(d.folder.file("data/yotei.txt"));
        control<QComboBox>(w.settingsExportPage(), "Combo1")->setCurrentIndex(3);
        QCOMPARE(
            control<QPlainTextEdit>(w.settingsExportPage(), "Text5")->toPlainText(),
            QStringLiteral(
                "一両日中に行く\n１週間以内に行く\n２週間以内に行く\n３週間以内に行く\nひと月以内に行く\n　月　日に行く"));
        QVERIFY(d.folder.exists("data/yotei.txt"));
    }

    void aListTheCodePageCannotHoldIsRefused()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_4");
        const QByteArray before = d.folder.read("data/kuiki.txt");
        touchEditor(w.settingsExportPage());
        control<QPlainTextEdit>(w.settingsExportPage(), "Text5")->setPlainText(QStringLiteral("1-\n😀"));
        d.dialogs.answerQuestion(true);
        d.click("Label15");
        QCOMPARE(d.dialogs.takeCalls(),
                 QList<Call>({question("項目を保存します。よろしいですか"),
                              notice(QStringLiteral("保存できない文字が含まれています：「😀」"))}));
        QCOMPARE(d.folder.read("data/kuiki.txt"), before);
        QCOMPARE(w.state().lists.area.size(), 64);
        d.dialogs.answerQuestion(false);
        d.click("Label1_0"); // still unsaved, so leaving asks again
        QCOMPARE(d.dialogs.takeCalls().size(), 1);
    }

    void singlePersonExport()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("-101  田中\r\n102  青木\r\n")));
        d.folder.write("data/hito2/101",
                       header("2001/03/01", "木")
                           + bytes::sjis(QStringLiteral("　目標―研究\r\n　雑誌\r\n\r\n　予定―明日\r\n")));
        MainWindow& w = d.start();
        SettingsExportPage* page = w.settingsExportPage();
        d.click("Label1_4");
        control<QLineEdit>(page, "Text6")->setText(d.folder.file("out.txt"));
        control<QCheckBox>(page, "Check1_5")->click();
        QVERIFY(control<QComboBox>(page, "Combo2")->isEnabled());
        QVERIFY(!control<QCheckBox>(page, "Check1_0")->isEnabled()
                && !control<QCheckBox>(page, "Check1_4")->isEnabled());
        QCOMPARE(control<QComboBox>(page, "Combo2")->count(), 2);
        control<QComboBox>(page, "Combo2")->setCurrentText(QStringLiteral("-101  田中"));
        d.click("Label16");
        QCOMPARE(d.folder.read("out.txt"),
                 bytes::sjis(QStringLiteral("田中 の記録\r\n\r\n●　　2001/03/01/木･･･\r\n　雑誌\r\n")));
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>{notice(QStringLiteral("テキスト出力しました･･･"))});
        QCOMPARE(d.pageCode(), qint16(601));

        d.dialogs.answerQuestion(false); // Cancel leaves the file
        control<QComboBox>(page, "Combo2")->setCurrentText(QStringLiteral("102  青木"));
        d.click("Label16");
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>{question("同名ファイルがあります。上書きしますか。")});
        QVERIFY(d.folder.read("out.txt").startsWith(bytes::sjis(QStringLiteral("田中"))));
        d.dialogs.answerQuestion(true); // OK overwrites, with no further notice
        d.click("Label16");
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>{question("同名ファイルがあります。上書きしますか。")});
        QCOMPARE(d.folder.read("out.txt"), bytes::sjis(QStringLiteral("青木 の記録\r\n\r\n")));
    }

    void selectionExport_data()
    {
        QTest::addColumn<QString>("registry");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QString>("expected"); // "-" for no file
        QTest::addColumn<int>("codeAfter");
        QTest::addColumn<bool>("created"); // the never-met 102 got its empty record file
        // 101 met 30 days ago on a Wednesday, 102 never met, 103 met on a Friday; today is Friday 2001-03-02.
        const QString people = QStringLiteral("101  田中\r\n102  青木\r\n103  C\r\n");
        QTest::newRow("401 and an empty 403")
            << people << QList<int>{0, 2} << "＜田中＞\r\n●　　2001/01/31/水･･･\r\n\r\n"
            << 403 << true;
        QTest::newRow("only an empty 402") << people << QList<int>{1} << "\r\n" << 402 << true;
        QTest::newRow("401 and the weekday block")
            << people << QList<int>{0, 4}
            << "＜田中＞\r\n●　　2001/01/31/水･･･\r\n＜103  C＞\r\n●　　2001/02/23/金･･･\r\n"
            << 401 << true;
        QTest::newRow("nothing ticked") << people << QList<int>{} << "-" << 601 << false;
        // The analysis lists nobody under an empty first line, so the category blocks are empty too.
        QTest::newRow("empty first registry line")
            << "\r\n" + people << QList<int>{0, 3, 4} << "\r\n\r\n＜103  C＞\r\n●　　2001/02/23/金･･･\r\n"
            << 404 << false;
    }
    void selectionExport()
    {
        QFETCH(QString, registry);
        QFETCH(QList<int>, ticked);
        QFETCH(QString, expected);
        QFETCH(int, codeAfter);
        QFETCH(bool, created);
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(registry));
        d.folder.write("data/hito2/101", header("2001/01/31", "水"));
        d.folder.write("data/hito2/103", header("2001/02/23", "金"));
        MainWindow& w = d.start();
        SettingsExportPage* page = w.settingsExportPage();
        d.click("Label1_4");
        control<QLineEdit>(page, "Text6")->setText(d.folder.file("out.txt"));
        for (int i : ticked)
            control<QCheckBox>(page, QStringLiteral("Check1_%1").arg(i))->click();
        d.click("Label16");
        if (expected == "-") {
            QVERIFY(!d.folder.exists("out.txt"));
            QVERIFY(d.dialogs.calls().isEmpty());
        } else {
            QCOMPARE(d.folder.read("out.txt"), bytes::sjis(expected));
            QCOMPARE(d.dialogs.takeCalls(), QList<Call>{notice(QStringLiteral("テキスト出力しました･･･"))});
        }
        QCOMPARE(d.folder.read("data/hito2/102"), created ? QByteArray("\r\n") : QByteArray());
        QCOMPARE(d.pageCode(), qint16(codeAfter));
        d.click("Label1_0"); // after a category export the analysis leave action runs, not the editor's
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void theExportLeavesTheAnalysisOnItsLastCategory()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n103  C\r\n")));
        d.folder.write("data/hito2/101", header("2001/03/01", "木"));
        d.folder.write("data/hito2/102", header("2001/02/28", "水"));
        d.folder.write("data/hito2/103", "\r\n");
        MainWindow& w = d.start();
        SettingsExportPage* page = w.settingsExportPage();
        d.click("Label1_4");
        w.state().entryDate = QStringLiteral("2000/01/01");
        w.state().calendarDate = QDate(2000, 1, 1);
        control<QLineEdit>(page, "Text6")->setText(d.folder.file("out.txt"));
        control<QCheckBox>(page, "Check1_0")->click();
        control<QCheckBox>(page, "Check1_3")->click();
        touchEditor(page);
        d.click("Label16");
        QCOMPARE(d.folder.read("out.txt"),
                 bytes::sjis(
                     QStringLiteral("\r\n＜青木＞\r\n●　　2001/02/28/水･･･\r\n＜田中＞\r\n●　　2001/03/01/木･･･\r\n")));
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>{notice(QStringLiteral("テキスト出力しました･･･"))});
        // As if the analysis had been paged to 404: its list filled, the last exported person on show.
        QCOMPARE(d.pageCode(), qint16(404));
        const QListWidget* list = d.find<QListWidget>("List3");
        QCOMPARE(itemsOf(list), QStringList({"102  青木", "101  田中", "103  C(???)"}));
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(d.find<QPlainTextEdit>("Text4")->toPlainText(),
                 QStringLiteral("＜101  田中＞\n●　　2001/03/01/木･･･"));
        QCOMPARE(w.state().entryDate, QStringLiteral("2001/03/02"));
        QCOMPARE(w.state().calendarDate, QDate(2001, 3, 2));
        // The analysis leave action runs, not the editor's question; the analysis opens on 401.
        d.click("Label1_3");
        QVERIFY(d.dialogs.calls().isEmpty());
        QCOMPARE(d.pageCode(), qint16(401));
        QCOMPARE(d.find<ClickableLabel>("Label10_0")->text(), QStringLiteral("１ヶ月以上会えていない人"));
        QVERIFY(itemsOf(list).isEmpty());
    }

    void onlyTheWeekdayBlockWithNobodyWritesNothing()
    {
        WindowDriver d;
        d.clock.setToday(QDate(2001, 3, 5)); // a Monday
        d.folder.write("data/hito.kelo", "103  C\r\n");
        d.folder.write("data/hito2/103", header("2001/02/23", "金"));
        MainWindow& w = d.start();
        d.click("Label1_4");
        control<QLineEdit>(w.settingsExportPage(), "Text6")->setText(d.folder.file("out.txt"));
        control<QCheckBox>(w.settingsExportPage(), "Check1_4")->click();
        d.click("Label16");
        QVERIFY(!d.folder.exists("out.txt"));
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void aFailedExportIsReportedNotCelebrated()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n");
        MainWindow& w = d.start();
        d.click("Label1_4");
        const QString path = d.folder.file("missing-folder/out.txt");
        control<QLineEdit>(w.settingsExportPage(), "Text6")->setText(path);
        control<QCheckBox>(w.settingsExportPage(), "Check1_5")->click();
        d.click("Label16");
        QCOMPARE(d.dialogs.takeCalls(),
                 QList<Call>({{Call::Warning,
                               QStringLiteral("ファイルを保存できませんでした：") + QDir::toNativeSeparators(path)
                                   + QStringLiteral("\n保存先のフォルダーがありません。"),
                               QStringLiteral("ご確認")}}));
        QVERIFY(!d.folder.exists("missing-folder"));
    }

    void folderChooser_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("path");
        QTest::newRow("a folder") << "/srv/出力"
                                  << "/srv/出力/再訪問.txt";
        QTest::newRow("the root") << "/"
                                  << "/再訪問.txt";
        QTest::newRow("cancelled") << ""
                                   << "/再訪問.txt";
    }
    void folderChooser()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, path);
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_4");
        const QByteArray shared = d.folder.read(QStringLiteral("kelo設定.ini"));
        d.dialogs.answerFolder(chosen);
        d.click("Command1_6");
        QCOMPARE(d.dialogs.takeCalls(),
                 QList<Call>({{Call::Folder, QStringLiteral("フォルダーを指定してください。"), {}, desktopOrHome()}}));
        const QString native = QDir::toNativeSeparators(path);
        QCOMPARE(control<QLineEdit>(w.settingsExportPage(), "Text6")->text(), native);
        QCOMPARE(w.state().settings.s113, native);
        // Stored at once, as this computer's own: the notebook's settings file stays as it was.
        QVERIFY(bytes::readFile(settings::perComputerFile(settings::perComputerFolder(), d.folder.path()))
                    .endsWith("\ns113=" + native.toUtf8() + "\n"));
        QCOMPARE(d.folder.read(QStringLiteral("kelo設定.ini")), shared);
    }

    void theChooserOpensAtTheExportFolder_data()
    {
        QTest::addColumn<QString>("exportPath"); // %1 is the program folder
        QTest::addColumn<QString>("start");      // "" for the Desktop, or home without one
        QTest::newRow("the export file's folder") << "%1/exports/再訪問.txt"
                                                  << "%1/exports";
        QTest::newRow("a folder that is gone") << "%1/gone/再訪問.txt"
                                               << "";
        QTest::newRow("a Windows path") << "C:\\windows\\ﾃﾞｽｸﾄｯﾌﾟ\\再訪問.txt"
                                        << "";
        QTest::newRow("a bare file name") << "再訪問.txt"
                                          << "";
    }
    void theChooserOpensAtTheExportFolder()
    {
        QFETCH(QString, exportPath);
        QFETCH(QString, start);
        WindowDriver d;
        QVERIFY(QDir(d.folder.path()).mkpath(QStringLiteral("exports")));
        MainWindow& w = d.start();
        d.click("Label1_4");
        control<QLineEdit>(w.settingsExportPage(), "Text6")->setText(exportPath.arg(d.folder.path()));
        d.dialogs.answerFolder(QString());
        d.click("Command1_6");
        const QList<Call> calls = d.dialogs.takeCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().startFolder, start.isEmpty() ? desktopOrHome() : start.arg(d.folder.path()));
    }
};

REVISIT_TEST(TestSettingsExport)
#include "tst_SettingsExport.moc"
