#include "TestRegistry.h"
#include "WindowDriver.h"

#include "app/HelpPage.h"

#include <QLabel>

class TestHelpPage : public QObject {
    Q_OBJECT
private slots:
    void opensOnPageOneWithoutThePreviousButton()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        HelpPage* help = w.Frame6;
        d.click("Label1_5");
        QCOMPARE(d.pageCode(), qint16(501));
        QCOMPARE(help->Label13[0]->text(), QStringLiteral("はじめに"));
        QCOMPARE(help->Label13[3]->text(), QStringLiteral("1"));
        QVERIFY(!help->Label12->text().isEmpty());
        QVERIFY(help->Label13[1]->isHidden());
        QVERIFY(!help->Label13[2]->isHidden());

        d.click("Label13_2");
        QCOMPARE(d.pageCode(), qint16(502));
        QCOMPARE(help->Label13[0]->text(), QStringLiteral("動作環境"));
        QVERIFY(!help->Label13[1]->isHidden());

        d.click("Label13_1");
        QCOMPARE(d.pageCode(), qint16(501));
        QVERIFY(help->Label13[1]->isHidden());
        d.click("Label13_1"); // nothing before the first page
        QCOMPARE(d.pageCode(), qint16(501));
    }

    void theLastPageShowsPicturesAndSwapsThem()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        HelpPage* help = w.Frame6;
        d.click("Label1_5");
        for (int i = 0; i < 10; ++i)
            d.click("Label13_2");
        QCOMPARE(d.pageCode(), qint16(511));
        QCOMPARE(help->Label13[0]->text(), QStringLiteral("バージョン情報"));
        QCOMPARE(help->Label13[3]->text(), QStringLiteral("11"));
        QVERIFY(help->Label13[2]->isHidden());
        QVERIFY(help->Image3->isVisible() && help->Image5->isVisible() && help->Image6->isVisible());
        QVERIFY(!help->Image4->isVisible());
        QVERIFY(help->Label12->alignment() & Qt::AlignHCenter);
        d.click("Label13_2"); // nothing after the last page
        QCOMPARE(d.pageCode(), qint16(511));

        d.click("Image3");
        QVERIFY(!help->Image3->isVisible());
        QVERIFY(help->Image4->isVisible());
        d.click("Image4");
        QVERIFY(help->Image3->isVisible());
        d.click("Image3");

        d.click("Label13_1");
        QCOMPARE(d.pageCode(), qint16(510));
        for (QWidget* image : {static_cast<QWidget*>(help->Image3), static_cast<QWidget*>(help->Image4),
                               static_cast<QWidget*>(help->Image5), static_cast<QWidget*>(help->Image6)})
            QVERIFY(!image->isVisible());
        QVERIFY(!help->Label13[2]->isHidden());
        QVERIFY(help->Label12->alignment() & Qt::AlignLeft);

        d.click("Label13_2"); // back on the last page the first picture shows again
        QVERIFY(help->Image3->isVisible());
        QVERIFY(!help->Image4->isVisible());
    }

    void reopeningStartsAtPageOne()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_5");
        d.click("Label13_2");
        d.click("Label13_2");
        d.click("Label1_0");
        QCOMPARE(d.pageCode(), qint16(503)); // the cover page keeps the help code
        d.click("Label1_5");
        QCOMPARE(d.pageCode(), qint16(501));
        QCOMPARE(w.Frame6->Label13[0]->text(), QStringLiteral("はじめに"));
        QVERIFY(w.Frame6->Label13[1]->isHidden());
    }
};

REVISIT_TEST(TestHelpPage)
#include "tst_HelpPage.moc"
