#include "TestRegistry.h"
#include "WindowDriver.h"

#include "app/HelpPage.h"
#include "app/HelpTexts.h"
#include "export/Handouts.h"
#include "platform/PrintButton.h"

#include <QLabel>

#include <algorithm>

class TestHelpPage : public QObject {
    Q_OBJECT
private slots:
    void opensOnPageOneWithoutThePreviousButton()
    {
        WindowDriver d;
        d.start();
        d.click("Label1_5");
        QCOMPARE(d.pageCode(), qint16(501));
        QCOMPARE(d.find<ClickableLabel>("Label13_0")->text(), QStringLiteral("はじめに"));
        QCOMPARE(d.find<ClickableLabel>("Label13_3")->text(), QStringLiteral("1"));
        QVERIFY(!d.find<QLabel>("Label12")->text().isEmpty());
        QVERIFY(d.find<ClickableLabel>("Label13_1")->isHidden());
        QVERIFY(!d.find<ClickableLabel>("Label13_2")->isHidden());

        d.click("Label13_2");
        QCOMPARE(d.pageCode(), qint16(502));
        QCOMPARE(d.find<ClickableLabel>("Label13_0")->text(), QStringLiteral("動作環境"));
        QVERIFY(!d.find<ClickableLabel>("Label13_1")->isHidden());

        d.click("Label13_1");
        QCOMPARE(d.pageCode(), qint16(501));
        QVERIFY(d.find<ClickableLabel>("Label13_1")->isHidden());
        d.click("Label13_1"); // nothing before the first page
        QCOMPARE(d.pageCode(), qint16(501));
    }

    void theLastPageShowsPicturesAndSwapsThem()
    {
        WindowDriver d;
        d.start();
        d.click("Label1_5");
        for (int i = 0; i < 10; ++i)
            d.click("Label13_2");
        QCOMPARE(d.pageCode(), qint16(511));
        QCOMPARE(d.find<ClickableLabel>("Label13_0")->text(), QStringLiteral("バージョン情報"));
        QCOMPARE(d.find<ClickableLabel>("Label13_3")->text(), QStringLiteral("11"));
        QVERIFY(d.find<ClickableLabel>("Label13_2")->isHidden());
        QVERIFY(d.find<ClickableLabel>("Image3")->isVisible() && d.find<QLabel>("Image5")->isVisible()
                && d.find<QLabel>("Image6")->isVisible());
        QVERIFY(!d.find<ClickableLabel>("Image4")->isVisible());
        QVERIFY(d.find<QLabel>("Label12")->alignment() & Qt::AlignHCenter);
        d.click("Label13_2"); // nothing after the last page
        QCOMPARE(d.pageCode(), qint16(511));

        d.click("Image3");
        QVERIFY(!d.find<ClickableLabel>("Image3")->isVisible());
        QVERIFY(d.find<ClickableLabel>("Image4")->isVisible());
        d.click("Image4");
        QVERIFY(d.find<ClickableLabel>("Image3")->isVisible());
        d.click("Image3");

        d.click("Label13_1");
        QCOMPARE(d.pageCode(), qint16(510));
        for (QWidget* image :
             {static_cast<QWidget*>(d.find<ClickableLabel>("Image3")),
              static_cast<QWidget*>(d.find<ClickableLabel>("Image4")), static_cast<QWidget*>(d.find<QLabel>("Image5")),
              static_cast<QWidget*>(d.find<QLabel>("Image6"))})
            QVERIFY(!image->isVisible());
        QVERIFY(!d.find<ClickableLabel>("Label13_2")->isHidden());
        QVERIFY(d.find<QLabel>("Label12")->alignment() & Qt::AlignLeft);

        d.click("Label13_2"); // back on the last page the first picture shows again
        QVERIFY(d.find<ClickableLabel>("Image3")->isVisible());
        QVERIFY(!d.find<ClickableLabel>("Image4")->isVisible());
    }

    void everyPageFitsItsFrame_data()
    {
        QTest::addColumn<int>("page");
        for (int page = 1; page <= 11; ++page)
            QTest::addRow("%d", page) << page;
    }

    // The text is a plain label of fixed size: a line that does not fit is cut off unseen.
    void everyPageFitsItsFrame()
    {
        QFETCH(int, page);
        WindowDriver d;
        d.start();
        d.click("Label1_5");
        for (int i = 1; i < page; ++i)
            d.click("Label13_2");
        QCOMPARE(d.pageCode(), qint16(500 + page));
        const QLabel* text = d.find<QLabel>("Label12");
        int bottom = text->geometry().bottom();
        for (const QWidget* picture :
             {static_cast<QWidget*>(d.find<ClickableLabel>("Image3")), static_cast<QWidget*>(d.find<QLabel>("Image5")),
              static_cast<QWidget*>(d.find<QLabel>("Image6"))})
            if (picture->isVisible())
                bottom = std::min(bottom, picture->y() - 1);
        const int needed = text->heightForWidth(text->width());
        QVERIFY2(text->y() + needed - 1 <= bottom,
                 qPrintable(QStringLiteral("needs %1 of %2 pixels").arg(needed).arg(bottom - text->y() + 1)));
    }

    void tellsWhatTheProgramDoes_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("phrase");
        QTest::addRow("search") << 1 << QStringLiteral("Ctrl+F");
        QTest::addRow("conflict copies") << 1 << QStringLiteral("Ctrl+Shift+K");
        QTest::addRow("package install") << 2 << QStringLiteral("sudo apt install ./revisit-note_*.deb");
        QTest::addRow("installed data") << 2 << QStringLiteral("~/.local/share/revisit");
        QTest::addRow("page keys") << 2 << QStringLiteral("Alt+1～Alt+7");
        QTest::addRow("moving on") << 2 << QStringLiteral("Shift+Tab");
        QTest::addRow("a tab typed") << 3 << QStringLiteral("Ctrl+Tab");
        QTest::addRow("recovery file") << 3 << QStringLiteral("~/.local/share/revisit");
        QTest::addRow("settings page key") << 6 << QStringLiteral("Alt+5");
        QTest::addRow("text size") << 6 << QStringLiteral("100・125・150 %");
        QTest::addRow("print") << 6 << PrintButton::printCaption();
        QTest::addRow("pdf") << 6 << PrintButton::pdfCaption();
        QTest::addRow("spreadsheet") << 6 << handouts::spreadsheetCaption();
        QTest::addRow("calendar") << 6 << handouts::calendarCaption();
        QTest::addRow("restore") << 7 << QStringLiteral("この控えに戻す");
        QTest::addRow("per computer") << 10 << QStringLiteral("~/.config/revisit");
        QTest::addRow("package removal") << 10 << QStringLiteral("sudo apt remove revisit-note");
        QTest::addRow("the licence shipped") << 8 << QStringLiteral("MIT ライセンス");
        QTest::addRow("record header lines") << 3 << QStringLiteral("「●」");
        QTest::addRow("temporarily deleted") << 4 << QStringLiteral("「－」");
        QTest::addRow("no readable record") << 5 << QStringLiteral("(\?\?\?)");
        QTest::addRow("weekdays") << 5 << QStringLiteral("日曜日から");
    }

    void tellsWhatTheProgramDoes()
    {
        QFETCH(int, page);
        QFETCH(QString, phrase);
        QVERIFY(help::helpPage(qint16(500 + page))->text.contains(phrase));
    }

    // Names of the controls as they stand, so that a renamed button leaves no stale help behind.
    void quotesTheControlsAsTheyAre_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("control");
        QTest::addRow("count") << 1 << QStringLiteral("CountCaption_0");
        QTest::addRow("search") << 1 << QStringLiteral("SearchButton");
        QTest::addRow("back to the list") << 3 << QStringLiteral("Label4_1");
        QTest::addRow("register") << 4 << QStringLiteral("Label8");
        for (int i = 0; i < 3; ++i)
            QTest::addRow("deletion %d", i) << 4 << QStringLiteral("Label9_%1").arg(i);
        QTest::addRow("when at home") << 5 << QStringLiteral("TableButton");
        QTest::addRow("save the list") << 6 << QStringLiteral("Label15");
        QTest::addRow("text export") << 6 << QStringLiteral("Label16");
        QTest::addRow("handouts") << 6 << QStringLiteral("handoutsButton");
        QTest::addRow("copies") << 7 << QStringLiteral("BackupsButton");
    }

    void quotesTheControlsAsTheyAre()
    {
        QFETCH(int, page);
        QFETCH(QString, control);
        WindowDriver d;
        d.start();
        const QString caption = d.find(control)->property("text").toString();
        QVERIFY(!caption.isEmpty());
        QVERIFY2(
            help::helpPage(qint16(500 + page))->text.contains(QStringLiteral("「") + caption + QStringLiteral("」")),
            qPrintable(caption));
    }

    void noLongerTellsWhatIsUntrue_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addRow("an archive the build does not make") << QStringLiteral("書庫");
        QTest::addRow("copies by hand") << QStringLiteral("フォルダーの控えを");
        QTest::addRow("uninstalling by deleting") << QStringLiteral("消すだけ");
        QTest::addRow("another system") << QStringLiteral("Windows");
        QTest::addRow("a ban the licence does not make") << QStringLiteral("ご遠慮");
    }

    void noLongerTellsWhatIsUntrue()
    {
        QFETCH(QString, phrase);
        for (qint16 code = 501; code <= 511; ++code)
            QVERIFY2(!help::helpPage(code)->text.contains(phrase), qPrintable(QString::number(code - 500)));
    }

    void reopeningStartsAtPageOne()
    {
        WindowDriver d;
        d.start();
        d.click("Label1_5");
        d.click("Label13_2");
        d.click("Label13_2");
        d.click("Label1_0");
        QCOMPARE(d.pageCode(), qint16(503)); // the cover page keeps the help code
        d.click("Label1_5");
        QCOMPARE(d.pageCode(), qint16(501));
        QCOMPARE(d.find<ClickableLabel>("Label13_0")->text(), QStringLiteral("はじめに"));
        QVERIFY(d.find<ClickableLabel>("Label13_1")->isHidden());
    }
};

REVISIT_TEST(TestHelpPage)
#include "tst_HelpPage.moc"
