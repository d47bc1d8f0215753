#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "export/SettingsExportPage.h"
#include "records/EntryPage.h"

#include <QPlainTextEdit>

// Tab in a multi-line box moves on, so that the keyboard reaches the rest of the page.
class TestMultiLineBoxes : public QObject {
    Q_OBJECT
private slots:
    void tabMovesOnAndCtrlTabTypesATab()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
        MainWindow& w = d.start();
        d.click("Label1_1");
        control<QListWidget>(w.entryPage(), "List1")->setCurrentRow(0);
        d.click("Label4_2");
        QPlainTextEdit* talk = control<QPlainTextEdit>(w.entryPage(), "Text1_2");
        talk->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), talk);
        QTest::keyClicks(talk, QStringLiteral("a"));
        QTest::keyClick(talk, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(talk->toPlainText(), QStringLiteral("a\t"));
        QTest::keyClick(talk, Qt::Key_Tab);
        QCOMPARE(talk->toPlainText(), QStringLiteral("a\t"));
        QVERIFY(QApplication::focusWidget() != talk);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), talk);
    }

    void aTabThatMovesOnIsNoEditOfTheChoiceList()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_4");
        const QByteArray before = d.folder.read("data/kuiki.txt");
        QPlainTextEdit* editor = control<QPlainTextEdit>(w.settingsExportPage(), "Text5");
        editor->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        // Out by Tab and back in by Shift+Tab; each release reaches the control the focus went to.
        QTest::keyPress(editor, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next != editor);
        QTest::keyRelease(next, Qt::Key_Tab);
        QTest::keyPress(next, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), editor);
        QTest::keyRelease(editor, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyPress(editor, Qt::Key_Tab);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyRelease(editor, Qt::Key_Tab); // the Tab's release coming late
        QVERIFY(!editor->toPlainText().contains(QLatin1Char('\t')));
        d.click("Label1_0"); // leaving asks only after an edit
        QVERIFY(d.dialogs.calls().isEmpty());
        QCOMPARE(d.folder.read("data/kuiki.txt"), before);
    }
};

REVISIT_TEST(TestMultiLineBoxes)
#include "tst_MultiLineBoxes.moc"
