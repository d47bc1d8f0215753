#include "Bytes.h"
#include "TempHome.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "analysis/AnalysisPage.h"
#include "app/CoverPage.h"
#include "app/HelpPage.h"
#include "export/SettingsExportPage.h"
#include "records/EntryPage.h"
#include "registry/RegistrationPage.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

const QString kSettings = QStringLiteral("kelo設定.ini");

QByteArray settingsBytes(const QString& i110, const QString& i111, const QString& i112, const QString& s113,
                         const QString& i104, const QString& i105)
{
    return bytes::sjis(QStringLiteral("[記録①文字大]\r\ni110=%1\r\n[記録②文字大]\r\ni111=%2\r\n[記録③文字大]\r\n"
                                      "i112=%3\r\n[出力フルパス]\r\ns113=%4\r\n[表示位置Ｘ]\r\ni104=%5\r\n"
                                      "[表示位置Ｙ]\r\ni105=%6\r\n")
                           .arg(i110, i111, i112, s113, i104, i105));
}

QString desktopExportPath(const TempHome& home)
{
    return QDir::toNativeSeparators(home.file(QStringLiteral("Desktop/再訪問.txt")));
}

QStringList folderListing(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(root).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// Key events that reached a widget itself, past the window's key preview.
class KeySpy : public QObject {
public:
    QList<int> released;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease)
            released << static_cast<QKeyEvent*>(event)->key();
        return false;
    }
};

// A key as the keyboard delivers it: a drop-down list that its press opened takes its release.
void keyAsTyped(WindowDriver& d, Qt::Key key)
{
    const auto target = [&]() -> QWidget* {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return QApplication::focusWidget() ? QApplication::focusWidget() : d.window.get();
    };
    QTest::keyPress(target(), key);
    QTest::keyRelease(target(), key);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // The Japanese font named for the program is the one its pages are drawn in, Latin text too,
    // with no font of the system's in between.
    void thePagesAreDrawnInTheInstalledJapaneseFont()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        for (const char* name : {"Label2", "Label1_1", "CountCaption_0"})
            QCOMPARE(QFontInfo(w.findChild<QWidget*>(QLatin1String(name))->font()).family(),
                     QStringLiteral("Noto Sans CJK JP"));
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Noto Sans CJK JP"));
    }

    void firstStartInAnEmptyFolder()
    {
        TempHome home({"Desktop"});
        WindowDriver d;
        MainWindow& w = d.start();

        QCOMPARE(folderListing(d.folder.path()), QStringList({"data", "data/hito2", "data/kuiki.txt", "data/moku.txt",
                                                              "data/talk.txt", "data/yotei.txt", kSettings}));
        // Written before the defaults are filled in: sizes 0, no path, position 0.
        QCOMPARE(d.folder.read(kSettings), settingsBytes(" 0 ", " 0 ", " 0 ", "", " 0 ", " 0 "));
        QCOMPARE(d.folder.read("data/moku.txt"),
                 bytes::sjis(QStringLiteral("研究\r\n雑誌経路\r\n親しみを深める\r\n出版物を紹介\r\nその他\r\n")));

        const AppState& s = w.state();
        QCOMPARE(s.pageCode, qint16(101));
        QCOMPARE(d.visibleFrame(), 1);
        QCOMPARE(s.entryDate, QStringLiteral("2001/03/02"));
        QCOMPARE(s.calendarDate, QDate(2001, 3, 2));
        QCOMPARE(s.settings.i110, qint16(10));
        QCOMPARE(s.settings.i111, qint16(9));
        QCOMPARE(s.settings.i112, qint16(9));
        QCOMPARE(control<QLineEdit>(w.settingsExportPage(), "Text6")->text(), desktopExportPath(home));
        QCOMPARE(s.lists.area.size(), 64);
        QCOMPARE(s.lists.talk.size(), 5);
        QCOMPARE(s.lists.goal.size(), 5);
        QCOMPARE(s.lists.plan.size(), 6);
        QVERIFY(s.personList.isEmpty()); // the registry is not read at start-up
        QCOMPARE(w.pos(), QPoint(0, 0));
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void defaultExportPath_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("path"); // in the home folder
        QTest::newRow("Desktop") << QStringList{"Desktop", "Documents"} << "Desktop/再訪問.txt";
        QTest::newRow("no Desktop") << QStringList{"Documents"} << "Documents/再訪問.txt";
        QTest::newRow("neither") << QStringList() << "再訪問.txt";
    }
    void defaultExportPath()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, path);
        TempHome home(folders);
        WindowDriver d;
        MainWindow& w = d.start();
        const QString expected = QDir::toNativeSeparators(home.file(path));
        QCOMPARE(control<QLineEdit>(w.settingsExportPage(), "Text6")->text(), expected);
        d.click("Label1_4");
        control<QCheckBox>(w.settingsExportPage(), "Check1_3")->click();
        d.click("Label16"); // the first export finds its folder
        QCOMPARE(d.dialogs.takeCalls(),
                 QList<ScriptedDialogs::Call>(
                     {{ScriptedDialogs::Call::Notice, QStringLiteral("テキスト出力しました･･･"), "ご確認"}}));
        QCOMPARE(bytes::readFile(expected), QByteArray("\r\n"));
    }

    void existingSettingsAreKept()
    {
        WindowDriver d;
        d.folder.write(kSettings, bytes::sjis(QStringLiteral("i112=14\r\ns113=E:\\ﾃﾞｽｸﾄｯﾌﾟ\\再訪問.txt\r\n")));
        MainWindow& w = d.start();
        QCOMPARE(w.state().settings.i110, qint16(10));
        QCOMPARE(w.state().settings.i112, qint16(14));
        QCOMPARE(control<QLineEdit>(w.settingsExportPage(), "Text6")->text(),
                 QStringLiteral("E:\\ﾃﾞｽｸﾄｯﾌﾟ\\再訪問.txt"));
        d.key(Qt::Key_F6);
        QVERIFY(!d.window->isVisible());
        // Nothing changed: the file is not rewritten, not even into its usual form.
        QCOMPARE(d.folder.read(kSettings), bytes::sjis(QStringLiteral("i112=14\r\ns113=E:\\ﾃﾞｽｸﾄｯﾌﾟ\\再訪問.txt\r\n")));
    }

    void startUpPassesOverADataFolderThatIsAFile()
    {
        WindowDriver d;
        d.folder.write("data", "x");
        MainWindow& w = d.start();
        QCOMPARE(d.folder.read("data"), QByteArray("x"));
        QVERIFY(w.state().lists.area.isEmpty());
        QVERIFY(w.state().lists.plan.isEmpty());
        QCOMPARE(d.visibleFrame(), 1);
        QVERIFY(d.folder.exists(kSettings));
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void weekdayHint_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("hint");
        QTest::newRow("Friday") << QDate(2001, 3, 2) << "今日の曜日（金曜日）に会える確率の高い人";
        QTest::newRow("Saturday") << QDate(2001, 3, 3) << "今日の曜日（土曜日）に会える確率の高い人";
        QTest::newRow("Sunday") << QDate(2001, 3, 4) << "今日の曜日（日曜日）に会える確率の高い人";
        QTest::newRow("Monday") << QDate(2026, 12, 28) << "今日の曜日（月曜日）に会える確率の高い人";
    }
    void weekdayHint()
    {
        QFETCH(QDate, today);
        QFETCH(QString, hint);
        WindowDriver d;
        d.clock.setToday(today);
        MainWindow& w = d.start();
        QCOMPARE(control<QCheckBox>(w.settingsExportPage(), "Check1_4")->toolTip(), hint);
        QCOMPARE(w.state().entryDate, today.toString(QStringLiteral("yyyy/MM/dd")));
    }

    void pageButtonsFromTheCoverPage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<Page>("page");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("code");
        QTest::newRow("cover") << 0 << Page::Cover << 1 << 101;
        QTest::newRow("entry") << 1 << Page::Entry << 2 << 201;
        QTest::newRow("registration") << 2 << Page::Registration << 3 << 301;
        QTest::newRow("analysis") << 3 << Page::Analysis << 4 << 401;
        QTest::newRow("settings and export") << 4 << Page::SettingsExport << 5 << 601;
        QTest::newRow("help") << 5 << Page::Help << 6 << 501;
    }
    void pageButtonsFromTheCoverPage()
    {
        QFETCH(int, index);
        QFETCH(Page, page);
        QFETCH(int, frame);
        QFETCH(int, code);
        for (const QString& button : {QStringLiteral("Label1_%1"), QStringLiteral("Label3_%1")}) {
            WindowDriver d;
            d.start();
            d.click(button.arg(index));
            QCOMPARE(d.visibleFrame(), frame);
            QCOMPARE(d.pageCode(), qint16(code));
            QCOMPARE(d.window->state().requestedPage, page);
            QVERIFY(d.dialogs.calls().isEmpty());
        }
    }

    // The pages not on show wait for the cover page's first paint; a page button or key that comes
    // before it builds them on the spot, and the page buttons stay above the pages either way.
    void pagesAreBuiltAfterTheFirstPaintOrWhenNeeded_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("after the first paint") << true;
        QTest::newRow("a key before it") << false;
    }
    void pagesAreBuiltAfterTheFirstPaintOrWhenNeeded()
    {
        QFETCH(bool, shown);
        WindowDriver d;
        d.window = std::make_unique<MainWindow>(d.folder.path(), d.clock, d.dialogs);
        MainWindow& w = *d.window;
        QVERIFY(!w.pagesReady());
        QVERIFY(!w.coverPage()->isHidden());
        if (shown) {
            d.showWindow();
            for (const Page page : {Page::Entry, Page::Registration, Page::Analysis, Page::SettingsExport, Page::Help})
                QVERIFY2(w.frame(page)->isHidden(), qPrintable(QString::number(static_cast<int>(page))));
            QCOMPARE(d.pageCode(), qint16(101));
        } else {
            w.Form_KeyUp(Qt::Key_F2);
            QVERIFY(w.pagesReady());
            QCOMPARE(d.pageCode(), qint16(201));
            w.show();
        }
        const QWidget* box = w.pageButtonBox(Page::Entry);
        const QPoint edge = box->geometry().topLeft() + QPoint(0, box->height() / 2);
        QCOMPARE(w.childAt(edge), box);
    }

    void pageButtonGeometryAndColours()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        QCOMPARE(w.pageButton(Page::Registration)->text(), QStringLiteral(" 登録 削除"));
        QCOMPARE(w.pageButton(Page::SettingsExport)->text(), QStringLiteral(" 設定 出力"));
        QCOMPARE(w.pageButtonBox(Page::Entry)->geometry(), QRect(280, 32, 57, 97));
        QCOMPARE(w.pageButton(Page::Entry)->geometry(), QRect(284, 69, 49, 41));
        QCOMPARE(w.pageButtonBox(Page::Analysis)->palette().color(QPalette::Window), QColor(236, 207, 237));
        QCOMPARE(w.pageButton(Page::Cover)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(w.registrationPage()->palette().color(QPalette::Window), QColor(249, 208, 253));
        QCOMPARE(w.helpPage()->geometry(), QRect(0, 0, 281, 393));
    }

    void entryPageAppliesTheTextSizes()
    {
        WindowDriver d;
        d.folder.write(kSettings, "i110=13\r\ni111=7\r\ni112=18\r\n");
        MainWindow& w = d.start();
        d.click("Label1_1");
        QCOMPARE(control<QListWidget>(w.entryPage(), "List1")->font().pointSize(), 13);
        QCOMPARE(control(w.entryPage(), "Text1_2")->font().pointSize(), 7);
        QCOMPARE(control<QPlainTextEdit>(w.entryPage(), "Text2")->font().pointSize(), 18);
        QVERIFY(control<ClickableLabel>(w.entryPage(), "Label4_1")->isHidden());
        QCOMPARE(QApplication::focusWidget(), control<QListWidget>(w.entryPage(), "List1"));
    }

    void functionKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("code");
        QTest::newRow("F1 cover keeps the code") << int(Qt::Key_F1) << 1 << 601;
        QTest::newRow("F2 entry") << int(Qt::Key_F2) << 2 << 201;
        QTest::newRow("F3 registration") << int(Qt::Key_F3) << 3 << 301;
        QTest::newRow("F4 analysis") << int(Qt::Key_F4) << 4 << 401;
        QTest::newRow("F5 help") << int(Qt::Key_F5) << 6 << 501;
    }
    void functionKeys()
    {
        QFETCH(int, key);
        QFETCH(int, frame);
        QFETCH(int, code);
        WindowDriver d;
        d.start();
        d.click("Label1_4"); // start from the settings and export page
        d.key(Qt::Key(key));
        QCOMPARE(d.visibleFrame(), frame);
        QCOMPARE(d.pageCode(), qint16(code));
    }

    void keysThatDoNothingHere_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<int>("key");
        QTest::newRow("F8 on registration") << Page::Registration << int(Qt::Key_F8);
        QTest::newRow("F7 on registration") << Page::Registration << int(Qt::Key_F7);
        QTest::newRow("Left on help page 1") << Page::Help << int(Qt::Key_Left);
        QTest::newRow("Right on the settings page") << Page::SettingsExport << int(Qt::Key_Right);
        QTest::newRow("Enter on the cover page") << Page::Cover << int(Qt::Key_Return);
    }
    void keysThatDoNothingHere()
    {
        QFETCH(Page, page);
        QFETCH(int, key);
        WindowDriver d;
        d.start();
        d.window->Label1_Click(page);
        const qint16 code = d.pageCode();
        const int frame = d.visibleFrame();
        d.key(Qt::Key(key));
        QCOMPARE(d.pageCode(), code);
        QCOMPARE(d.visibleFrame(), frame);
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void helpPagingByKeys_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("Enter on 1") << 501 << int(Qt::Key_Return) << 502;
        QTest::newRow("keypad Enter on 5") << 505 << int(Qt::Key_Enter) << 506;
        QTest::newRow("Enter on 9") << 509 << int(Qt::Key_Return) << 510;
        QTest::newRow("Enter on 10 does nothing") << 510 << int(Qt::Key_Return) << 510;
        QTest::newRow("Enter on 11 does nothing") << 511 << int(Qt::Key_Return) << 511;
        QTest::newRow("Right on 1") << 501 << int(Qt::Key_Right) << 502;
        QTest::newRow("Right on 10") << 510 << int(Qt::Key_Right) << 511;
        QTest::newRow("Right on 11 does nothing") << 511 << int(Qt::Key_Right) << 511;
        QTest::newRow("Left on 2") << 502 << int(Qt::Key_Left) << 501;
        QTest::newRow("Left on 11") << 511 << int(Qt::Key_Left) << 510;
        // Space presses the focused next button; Enter above turns once though it is focused too.
        QTest::newRow("Space on 1") << 501 << int(Qt::Key_Space) << 502;
        QTest::newRow("Space on 10") << 510 << int(Qt::Key_Space) << 511;
    }
    void helpPagingByKeys()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        WindowDriver d;
        MainWindow& w = d.start();
        d.key(Qt::Key_F5);
        for (int code = 501; code < from; ++code)
            w.helpPage()->nextPage();
        QCOMPARE(d.pageCode(), qint16(from));
        // The help page gives the keyboard to its next button while that is on show.
        if (from < 511)
            QCOMPARE(QApplication::focusWidget(), d.find<ClickableLabel>("Label13_2"));
        d.key(Qt::Key(key));
        QCOMPARE(d.pageCode(), qint16(to));
        QCOMPARE(d.find<ClickableLabel>("Label13_3")->text(), QString::number(to - 500));
    }

    void enterReleaseIsConsumedOtherKeysPass()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_4");
        QLineEdit* path = control<QLineEdit>(w.settingsExportPage(), "Text6");
        path->setFocus();
        QCOMPARE(QApplication::focusWidget(), path);
        KeySpy spy;
        path->installEventFilter(&spy);
        d.key(Qt::Key_Return);
        d.key(Qt::Key_A);
        d.key(Qt::Key_Enter);
        QCOMPARE(spy.released, QList<int>({Qt::Key_A}));
    }

    void aReleaseIsHandledOnceAcrossABox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("afterNotice"); // the key meets a failed store instead of the question
        QTest::newRow("F1 after the question") << int(Qt::Key_F1) << false;
        QTest::newRow("F2 after the question") << int(Qt::Key_F2) << false;
        QTest::newRow("F4 after the question") << int(Qt::Key_F4) << false;
        QTest::newRow("F5 after the question") << int(Qt::Key_F5) << false;
        QTest::newRow("F6 after the question") << int(Qt::Key_F6) << false;
        QTest::newRow("F8 after a notice") << int(Qt::Key_F8) << true;
    }
    void aReleaseIsHandledOnceAcrossABox()
    {
        QFETCH(int, key);
        QFETCH(bool, afterNotice);
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n102  B\r\n");
        MainWindow& w = d.start();
        d.boxesTakeTheFocus();
        d.key(Qt::Key_F3);
        d.click("Text3_1");
        QTest::keyClicks(control<QLineEdit>(w.registrationPage(), "Text3_1"), QStringLiteral("C"));
        QListWidget* deletions = control<QListWidget>(w.registrationPage(), "List2");
        QTest::mouseClick(deletions->viewport(), Qt::LeftButton, {},
                          deletions->visualItemRect(deletions->item(0)).center());
        QCOMPARE(QApplication::focusWidget(), deletions);
        if (afterNotice) {
            d.click("Label8"); // registered by the mouse, then the key in the talk box
            d.click("Text1_2");
            QTest::keyClicks(control<QPlainTextEdit>(w.entryPage(), "Text1_2"),
                             QStringLiteral("x"));                                    // a visit to store...
            QVERIFY(QDir(d.folder.file("data/hito2")).mkpath(QStringLiteral("103"))); // ...where it cannot be stored
        } else {
            d.dialogs.answerQuestion(true);
        }
        d.key(Qt::Key(key));

        QCOMPARE(d.folder.read("data/hito.kelo"), QByteArray("101  A\r\n102  B\r\n103  C\r\n"));
        QVERIFY(d.window->isVisible());
        QCOMPARE(d.visibleFrame(), 2);
        QCOMPARE(d.pageCode(), qint16(202));
        QCOMPARE(control<ClickableLabel>(w.entryPage(), "Label4_0")->text(), QStringLiteral("103  C"));
        const QList<ScriptedDialogs::Call> calls = d.dialogs.takeCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().kind, afterNotice ? ScriptedDialogs::Call::Warning : ScriptedDialogs::Call::Question);
    }

    void leavingTheAnalysisPageResetsItsTitle()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_3");
        AnalysisPage* page = w.analysisPage();
        // As the analysis would leave it on the third category.
        w.state().pageCode = 403;
        control<ClickableLabel>(page, "Label10_0")->setText(QStringLiteral("１から２週間のうちに会えた人"));
        control<ClickableLabel>(page, "Label10_0")->setTextColor(QColor(0, 0, 255));
        control<ClickableLabel>(page, "Label10_1")->show();
        control<ClickableLabel>(page, "Label10_2")->hide();
        control<QListWidget>(page, "List3")->addItem(QStringLiteral("101  田中"));
        control<QPlainTextEdit>(page, "Text4")->setPlainText(QStringLiteral("●"));

        d.click("Label1_0");
        QCOMPARE(d.visibleFrame(), 1);
        QCOMPARE(control<ClickableLabel>(page, "Label10_0")->text(), QStringLiteral("１ヶ月以上会えていない人"));
        QCOMPARE(control<ClickableLabel>(page, "Label10_0")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(control<ClickableLabel>(page, "Label10_1")->isHidden());
        QVERIFY(!control<ClickableLabel>(page, "Label10_2")->isHidden());
        QCOMPARE(control<QListWidget>(page, "List3")->count(), 0);
        QVERIFY(control<QPlainTextEdit>(page, "Text4")->toPlainText().isEmpty());
        QCOMPARE(d.pageCode(), qint16(403)); // the cover page keeps the code
    }

    void leavingRegistrationWithAnEmptyNameAsksNothing()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_2");
        control<QListWidget>(w.registrationPage(), "List4")->show();
        d.click("Label1_5");
        QCOMPARE(d.visibleFrame(), 6);
        QVERIFY(control<QListWidget>(w.registrationPage(), "List4")->isHidden());
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void leavingRegistrationWithANameCancelled()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_2");
        control<QLineEdit>(w.registrationPage(), "Text3_1")->setText(QStringLiteral("田中"));
        d.dialogs.answerQuestion(false);
        d.click("Label1_3");
        QCOMPARE(d.dialogs.calls(),
                 QList<ScriptedDialogs::Call>({{ScriptedDialogs::Call::Question, "新しい人を保存しますか", "ご確認"}}));
        QVERIFY(control<QLineEdit>(w.registrationPage(), "Text3_1")->text().isEmpty());
        QCOMPARE(d.visibleFrame(), 4);
        QCOMPARE(d.pageCode(), qint16(401));
        QVERIFY(!d.folder.exists("data/hito.kelo"));
    }

    void coverPageKeepsTheSettingsPageCode()
    {
        WindowDriver d;
        d.start();
        d.click("Label1_4");
        d.click("Label1_0");
        QCOMPARE(d.pageCode(), qint16(601));
        QCOMPARE(d.visibleFrame(), 1);
    }

    void theKeyboardFollowsThePageOnShow()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n");
        MainWindow& w = d.start();
        // A box takes the keyboard while it is open, and the window gets it back when it closes.
        d.dialogs.whileOpen = [] { QApplication::setActiveWindow(nullptr); };
        const auto onShow = [&] {
            QWidget* focus = w.focusWidget();
            return !focus || focus->isVisible();
        };
        w.state().settings.s113 = d.folder.file("out.txt"); // what the page shows on each opening
        control<QCheckBox>(w.settingsExportPage(), "Check1_0")->setChecked(true);
        for (int round = 0; round < 3; ++round) {
            d.key(Qt::Key_F4);
            QVERIFY(onShow());
            d.key(Qt::Key_F1);
            QVERIFY(onShow());
            d.click("Label1_4");
            QVERIFY(onShow());
            QFile::remove(d.folder.file("out.txt"));
            d.click("Label16");
            QApplication::setActiveWindow(&w);
            QCOMPARE(d.dialogs.takeCalls(), QList<ScriptedDialogs::Call>({{ScriptedDialogs::Call::Notice,
                                                                           QStringLiteral("テキスト出力しました･･･"),
                                                                           QStringLiteral("ご確認")}}));
            QVERIFY(onShow());
            d.key(Qt::Key_Return);
            d.key(Qt::Key_F1);
            QCOMPARE(d.visibleFrame(), 1);
            QVERIFY(onShow());
        }
        keyAsTyped(d, Qt::Key_F4);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(d.visibleFrame(), 4);
        QCOMPARE(QApplication::focusWidget(), control<QListWidget>(w.analysisPage(), "List3"));
    }

    void aFunctionKeyOnADropDownSwitchesThePage_data()
    {
        QTest::addColumn<QString>("dropDown");
        QTest::newRow("list selector") << QStringLiteral("Combo1");
        QTest::newRow("person chooser") << QStringLiteral("Combo2");
    }
    void aFunctionKeyOnADropDownSwitchesThePage()
    {
        QFETCH(QString, dropDown);
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n");
        MainWindow& w = d.start();
        d.click("Label1_4");
        control<QCheckBox>(w.settingsExportPage(), "Check1_5")
            ->click(); // the person chooser is usable with the single-person export
        auto* box = d.find<QComboBox>(dropDown);
        box->setFocus();
        QCOMPARE(QApplication::focusWidget(), box);
        keyAsTyped(d, Qt::Key_F4);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(d.visibleFrame(), 4);
        QCOMPARE(d.pageCode(), qint16(401));
    }

    void registeringTakesTheKeyboardToTheEntryPage()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n");
        MainWindow& w = d.start();
        d.key(Qt::Key_F3);
        d.click("Text3_1");
        QTest::keyClicks(control<QLineEdit>(w.registrationPage(), "Text3_1"), QStringLiteral("B"));
        d.click("Label8");
        QCOMPARE(d.pageCode(), qint16(202));
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isVisible());
        QVERIFY(w.entryPage()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        QCOMPARE(control<QLineEdit>(w.registrationPage(), "Text3_1")->text(), QString());
    }

    void tabReachesOnlyWhatIsOnShow_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("key");
        QTest::newRow("selection, Tab") << 201 << int(Qt::Key_Tab);
        QTest::newRow("selection, Shift+Tab") << 201 << int(Qt::Key_Backtab);
        QTest::newRow("records, Shift+Tab") << 203 << int(Qt::Key_Backtab);
    }
    void tabReachesOnlyWhatIsOnShow()
    {
        QFETCH(int, code);
        QFETCH(int, key);
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n");
        MainWindow& w = d.start();
        d.key(Qt::Key_F2);
        if (code == 203) {
            d.key(Qt::Key_Down);
            d.key(Qt::Key_Return);
            d.key(Qt::Key_F8);
        }
        QCOMPARE(d.pageCode(), qint16(code));
        QWidget* covering = code == 201 ? static_cast<QWidget*>(control<QListWidget>(w.entryPage(), "List1"))
                                        : control<QPlainTextEdit>(w.entryPage(), "Text2");
        QCOMPARE(QApplication::focusWidget(), covering);
        QStringList entered;
        for (int i = 0; i < 5; ++i)
            entered << w.entryPage()->entryText(EntryPage::Box(i));
        for (int i = 0; i < 12; ++i) {
            d.key(Qt::Key(key));
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus && focus->isVisible());
            // Nothing on the page lies under the control that holds the keyboard (the bottom row's
            // buttons only touch the list's lower edge).
            for (QWidget* other : w.entryPage()->findChildren<QWidget*>())
                if (other->isVisible() && other != covering && !covering->isAncestorOf(other)
                    && covering->geometry().contains(other->geometry().center()))
                    QVERIFY2(!other->isAncestorOf(focus) && other != focus, qPrintable(other->objectName()));
            d.key(Qt::Key_1);
        }
        for (int i = 0; i < 5; ++i)
            QCOMPARE(w.entryPage()->entryText(EntryPage::Box(i)), entered[i]);
    }

    void settingsPagePreparation()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        control<QComboBox>(w.settingsExportPage(), "Combo1")->setCurrentIndex(2);
        control<QCheckBox>(w.settingsExportPage(), "Check1_5")->setChecked(true);
        control<QLineEdit>(w.settingsExportPage(), "Text6")->setText(QStringLiteral("typed"));
        w.state().settings.s113 = QStringLiteral("X:\\再訪問.txt");
        d.click("Label1_4");
        QCOMPARE(control<QComboBox>(w.settingsExportPage(), "Combo1")->currentIndex(), 0);
        QVERIFY(control<QComboBox>(w.settingsExportPage(), "Combo2")->isEnabled());
        QCOMPARE(control<QLineEdit>(w.settingsExportPage(), "Text6")->text(), QStringLiteral("X:\\再訪問.txt"));
        control<QCheckBox>(w.settingsExportPage(), "Check1_5")->setChecked(false);
        d.click("Label1_4");
        QVERIFY(!control<QComboBox>(w.settingsExportPage(), "Combo2")->isEnabled());
    }
};

REVISIT_TEST(TestMainWindow)
#include "tst_MainWindow.moc"
