#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "records/EntryPage.h"
#include "registry/RegistrationPage.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

using Call = ScriptedDialogs::Call;

namespace {

const QString kRegistry = QStringLiteral("data/hito.kelo");

Call question(const char* prompt)
{
    return {Call::Question, QString::fromUtf8(prompt), QStringLiteral("ご確認")};
}

} // namespace

class TestRegistration : public QObject {
    Q_OBJECT
private slots:
    void registeringOnAFreshFolderOpensTheInputState()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.key(Qt::Key_F3);
        RegistrationPage* reg = w.registrationPage();
        QCOMPARE(control<QLineEdit>(reg, "Text3_0")->text(), QStringLiteral("101"));
        QCOMPARE(control<QLineEdit>(reg, "Text3_0")->palette().color(QPalette::Text), QColor(0, 0, 0));
        control<QLineEdit>(reg, "Text3_1")->setText(QStringLiteral("田中"));
        d.click("Label8");

        QCOMPARE(d.folder.read(kRegistry), bytes::sjis(QStringLiteral("101  田中\r\n")));
        QCOMPARE(d.pageCode(), qint16(202));
        QCOMPARE(d.visibleFrame(), 2);
        EntryPage* entry = w.entryPage();
        QCOMPARE(control<ClickableLabel>(entry, "Label4_0")->text(), QStringLiteral("101  田中"));
        QCOMPARE(control<ClickableLabel>(entry, "Label4_0")->frameShape(), QFrame::Box);
        QVERIFY(!control<ClickableLabel>(entry, "Label4_1")->isHidden());
        QCOMPARE(control<ClickableLabel>(entry, "Label4_2")->text(), QStringLiteral("以前の記録＞＞"));
        QCOMPARE(control<QLineEdit>(entry, "Text1_0")->text(), QStringLiteral("2001/03/02"));
        QVERIFY(control<QListWidget>(entry, "List1")->isHidden());
        QCOMPARE(itemsOf(control<QListWidget>(entry, "List1")), QStringList{"101  田中"}); // ready for the way back
        QVERIFY(control<QLineEdit>(reg, "Text3_1")->text().isEmpty());
        QVERIFY(!d.folder.exists("data/hito2/101"));
    }

    void aPersonRegisteredElsewhereMeanwhileIsKept()
    {
        WindowDriver d;
        d.folder.write(kRegistry, "101  Tanaka\r\n");
        MainWindow& w = d.start();
        d.key(Qt::Key_F3);
        QCOMPARE(control<QLineEdit>(w.registrationPage(), "Text3_0")->text(), QStringLiteral("102"));
        // Another program, here or on a computer the folder is synced with, registers first.
        d.folder.write(kRegistry, "101  Tanaka\r\n102  Suzuki\r\n");
        control<QLineEdit>(w.registrationPage(), "Text3_1")->setText(QStringLiteral("Sato"));
        d.click("Label8");

        QCOMPARE(d.folder.read(kRegistry), QByteArray("101  Tanaka\r\n102  Suzuki\r\n103  Sato\r\n"));
        QCOMPARE(d.pageCode(), qint16(202));
        QCOMPARE(control<ClickableLabel>(w.entryPage(), "Label4_0")->text(), QStringLiteral("103  Sato"));
        QCOMPARE(itemsOf(control<QListWidget>(w.entryPage(), "List1")),
                 QStringList({"103  Sato", "102  Suzuki", "101  Tanaka"}));
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>());
    }

    void aRegistryFilledElsewhereMeanwhileRegistersNothing()
    {
        WindowDriver d;
        d.folder.write(kRegistry, "101  A\r\n998  B\r\n");
        MainWindow& w = d.start();
        d.key(Qt::Key_F3);
        RegistrationPage* reg = w.registrationPage();
        QCOMPARE(control<QLineEdit>(reg, "Text3_0")->text(), QStringLiteral("999"));
        const QByteArray full = "101  A\r\n998  B\r\n999  C\r\n";
        d.folder.write(kRegistry, full);
        control<QLineEdit>(reg, "Text3_1")->setText(QStringLiteral("D"));
        d.click("Label8");

        QCOMPARE(d.folder.read(kRegistry), full);
        QCOMPARE(d.pageCode(), qint16(301));
        QCOMPARE(control<QLineEdit>(reg, "Text3_0")->text(), QStringLiteral("Full"));
        QCOMPARE(control<QLineEdit>(reg, "Text3_0")->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(control<QLineEdit>(reg, "Text3_1")->text(), QStringLiteral("データ―がいっぱいです。"));
    }

    void theFirstDownInTheDeletionListSelectsTheFirstLine()
    {
        WindowDriver d;
        d.folder.write(kRegistry, "101  A\r\n102  B\r\n");
        MainWindow& w = d.start();
        QListWidget* list = control<QListWidget>(w.registrationPage(), "List2");
        d.key(Qt::Key_F3);
        d.click("Text3_1");
        d.key(Qt::Key_Return); // an empty name box hands on to the deletion list
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentRow(), -1);
        d.key(Qt::Key_Down);
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(list->currentItem()->isSelected());
    }

    void freeNumbersAreReusedAndTheRegistryStaysAtomic()
    {
        WindowDriver d;
        d.folder.write(kRegistry, "101  A\r\n*102  B\r\n\r\n103  C\r\n");
        MainWindow& w = d.start();
        d.click("Label1_2");
        QCOMPARE(control<QLineEdit>(w.registrationPage(), "Text3_0")->text(), QStringLiteral("102"));
        // The free line is not listed; a space at position 6 sorts before letters, an empty line
        // leaves when it reaches the front.
        QCOMPARE(itemsOf(control<QListWidget>(w.registrationPage(), "List2")), QStringList({"101  A", "", "103  C"}));
        control<QLineEdit>(w.registrationPage(), "Text3_1")->setText(QStringLiteral("D"));
        d.click("Label8");
        QCOMPARE(d.folder.read(kRegistry), QByteArray("101  A\r\n103  C\r\n102  D\r\n"));
    }

    void aFullRegistryRefusesAndLeavingAsksNothing()
    {
        WindowDriver d;
        QByteArray full = "101  A\r\n999  Z\r\n";
        d.folder.write(kRegistry, full);
        MainWindow& w = d.start();
        d.click("Label1_2");
        RegistrationPage* reg = w.registrationPage();
        QCOMPARE(control<QLineEdit>(reg, "Text3_0")->text(), QStringLiteral("Full"));
        QCOMPARE(control<QLineEdit>(reg, "Text3_0")->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(control<QLineEdit>(reg, "Text3_1")->text(), QStringLiteral("データ―がいっぱいです。"));
        d.click("Label8");
        QCOMPARE(d.folder.read(kRegistry), full);
        QCOMPARE(d.pageCode(), qint16(301));

        // The message in the name box is nobody's typed name: leaving asks nothing.
        d.click("Label1_3");
        QCOMPARE(d.visibleFrame(), 4);
        QVERIFY(control<QLineEdit>(reg, "Text3_1")->text().isEmpty());
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>());
        QCOMPARE(d.folder.read(kRegistry), full);
    }

    void leavingWithATypedNameRegistersOnOk()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_2");
        control<QLineEdit>(w.registrationPage(), "Text3_1")->setText(QStringLiteral("青木"));
        d.dialogs.answerQuestion(true);
        d.click("Label1_5");
        QCOMPARE(d.visibleFrame(), 2);
        QCOMPARE(d.pageCode(), qint16(202));
        QCOMPARE(d.folder.read(kRegistry), bytes::sjis(QStringLiteral("101  青木\r\n")));
    }

    void deletionActions()
    {
        WindowDriver d;
        d.folder.write(kRegistry, bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n")));
        d.folder.write("data/hito2/101", "x\r\n");
        MainWindow& w = d.start();
        d.click("Label1_2");
        RegistrationPage* reg = w.registrationPage();
        control<QLineEdit>(reg, "Text3_1")->setText(QStringLiteral("途中の名前"));

        // Cancel changes nothing.
        selectIn(control<QListWidget>(reg, "List2"), QStringLiteral("101  田中"));
        d.dialogs.answerQuestion(false);
        d.click("Label9_0");
        d.dialogs.answerQuestion(false);
        d.click("Label9_1");
        QCOMPARE(d.folder.read(kRegistry), bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n")));
        QCOMPARE(d.dialogs.takeCalls(),
                 QList<Call>({question("この人を一時削除します。データ―は削除されません・・・"),
                              question("この人を完全削除します。データ―もすべて削除されます・・・")}));

        // Temporary deletion keeps the record file and leaves the person list.
        d.dialogs.answerQuestion(true);
        d.click("Label9_0");
        QCOMPARE(d.folder.read(kRegistry), bytes::sjis(QStringLiteral("-101  田中\r\n102  青木\r\n")));
        QCOMPARE(itemsOf(control<QListWidget>(reg, "List2")),
                 QStringList({"102  青木", "-101  田中"})); // compared from position 6
        QCOMPARE(itemsOf(control<QListWidget>(w.entryPage(), "List1")), QStringList({"102  青木"}));
        QVERIFY(d.folder.exists("data/hito2/101"));
        QCOMPARE(control<QLineEdit>(reg, "Text3_1")->text(), QStringLiteral("途中の名前")); // a typed name survives
        QCOMPARE(control<QLineEdit>(reg, "Text3_0")->text(), QStringLiteral("103"));

        // Temporary deletion of a deleted person and re-registration of an active one do nothing.
        selectIn(control<QListWidget>(reg, "List2"), QStringLiteral("-101  田中"));
        d.click("Label9_0");
        selectIn(control<QListWidget>(reg, "List2"), QStringLiteral("102  青木"));
        d.click("Label9_2");
        QVERIFY(d.dialogs.takeCalls().size() == 1); // only the OK above

        // Re-registration restores the exact line, without a question.
        selectIn(control<QListWidget>(reg, "List2"), QStringLiteral("-101  田中"));
        d.click("Label9_2");
        QCOMPARE(d.folder.read(kRegistry), bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n")));
        QVERIFY(d.dialogs.calls().isEmpty());

        // Complete deletion of a temporarily deleted person frees the number and the file.
        selectIn(control<QListWidget>(reg, "List2"), QStringLiteral("101  田中"));
        d.dialogs.answerQuestion(true);
        d.click("Label9_0");
        selectIn(control<QListWidget>(reg, "List2"), QStringLiteral("-101  田中"));
        d.dialogs.answerQuestion(true);
        d.click("Label9_1");
        QCOMPARE(d.folder.read(kRegistry), bytes::sjis(QStringLiteral("*101  田中\r\n102  青木\r\n")));
        QVERIFY(!d.folder.exists("data/hito2/101"));
        QCOMPARE(itemsOf(control<QListWidget>(reg, "List2")), QStringList({"102  青木"}));
        QCOMPARE(control<QLineEdit>(reg, "Text3_0")->text(), QStringLiteral("101"));
        QVERIFY(d.dialogs.allAnswersUsed());
    }

    void nothingSelectedDoesNothing()
    {
        WindowDriver d;
        d.folder.write(kRegistry, "101  A\r\n");
        d.start();
        d.click("Label1_2");
        for (const char* button : {"Label9_0", "Label9_1", "Label9_2"})
            d.click(QString::fromLatin1(button));
        QVERIFY(d.dialogs.calls().isEmpty());
        QCOMPARE(d.folder.read(kRegistry), QByteArray("101  A\r\n"));
    }

    void areaPickList()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.folder.write("data/kuiki.txt", "1-\r\n\r\n3-\r\n");
        d.click("Label1_2");
        RegistrationPage* reg = w.registrationPage();
        d.click("Command1_5");
        QVERIFY(control<QListWidget>(reg, "List4")->isVisible());
        QCOMPARE(itemsOf(control<QListWidget>(reg, "List4")), QStringList({"1-", "3-"}));
        QTest::mouseClick(
            control<QListWidget>(reg, "List4")->viewport(), Qt::LeftButton, {},
            control<QListWidget>(reg, "List4")->visualItemRect(control<QListWidget>(reg, "List4")->item(1)).center());
        QVERIFY(control<QListWidget>(reg, "List4")->isHidden());
        QCOMPARE(control<QLineEdit>(reg, "Text3_1")->text(), QStringLiteral("3-"));
        QCOMPARE(control<QLineEdit>(reg, "Text3_1")->cursorPosition(), 2);
        control<QLineEdit>(reg, "Text3_1")->insert(QStringLiteral("山田"));
        QCOMPARE(control<QLineEdit>(reg, "Text3_1")->text(), QStringLiteral("3-山田"));
        d.click("Command1_5");
        d.click("Command1_5");
        QVERIFY(control<QListWidget>(reg, "List4")->isHidden());
    }

    void enterInAnEmptyNameBoxGoesToTheDeletionList()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_2");
        RegistrationPage* reg = w.registrationPage();
        control<QLineEdit>(reg, "Text3_1")->setFocus();
        control<QLineEdit>(reg, "Text3_1")->setText(QStringLiteral("A"));
        d.key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(),
                 control<QLineEdit>(reg, "Text3_1")); // a name is never registered by Enter
        QVERIFY(!d.folder.exists(kRegistry));
        control<QLineEdit>(reg, "Text3_1")->clear();
        d.key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), control<QListWidget>(reg, "List2"));
    }

    void aNameOfSpacesIsNoName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("half-width") << QStringLiteral(" ");
        QTest::newRow("full-width") << QStringLiteral("　　");
        QTest::newRow("mixed") << QStringLiteral(" 　 ");
        QTest::newRow("a pasted line break") << QStringLiteral("\r\n");
    }
    void aNameOfSpacesIsNoName()
    {
        QFETCH(QString, name);
        WindowDriver d;
        d.folder.write(kRegistry, "101  A\r\n");
        MainWindow& w = d.start();
        d.click("Label1_2");
        RegistrationPage* reg = w.registrationPage();
        control<QLineEdit>(reg, "Text3_1")->setFocus();
        control<QLineEdit>(reg, "Text3_1")->insert(name);
        d.click("Label8");
        QCOMPARE(d.folder.read(kRegistry), QByteArray("101  A\r\n"));
        QCOMPARE(d.pageCode(), qint16(301));
        // Enter treats the box as empty too, and leaving asks nothing and empties it.
        control<QLineEdit>(reg, "Text3_1")->setFocus();
        d.key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), control<QListWidget>(reg, "List2"));
        d.click("Label1_3");
        QCOMPARE(d.visibleFrame(), 4);
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>());
        QVERIFY(control<QLineEdit>(reg, "Text3_1")->text().isEmpty());
        QCOMPARE(d.folder.read(kRegistry), QByteArray("101  A\r\n"));
    }

    void aPastedLineBreakCannotSplitARegistryLine()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_2");
        control<QLineEdit>(w.registrationPage(), "Text3_1")->insert(QStringLiteral("山田\r\n花子\n様"));
        d.click("Label8");
        QCOMPARE(d.folder.read(kRegistry), bytes::sjis(QStringLiteral("101  山田 花子 様\r\n")));
    }

    void aNameTheCodePageCannotHoldIsRefused()
    {
        WindowDriver d;
        d.folder.write(kRegistry, "101  A\r\n");
        MainWindow& w = d.start();
        d.click("Label1_2");
        control<QLineEdit>(w.registrationPage(), "Text3_1")->setText(QStringLiteral("Ｘ😀"));
        d.click("Label8");
        QCOMPARE(d.dialogs.takeCalls(),
                 QList<Call>({{Call::Notice, QStringLiteral("保存できない文字が含まれています：「😀」"), "ご確認"}}));
        QCOMPARE(d.folder.read(kRegistry), QByteArray("101  A\r\n"));
        QCOMPARE(d.pageCode(), qint16(301));
        QCOMPARE(control<QLineEdit>(w.registrationPage(), "Text3_1")->text(), QStringLiteral("Ｘ😀"));
    }

    void aRegistryEndedByLoneCrsGivesANewNumber_data()
    {
        QTest::addColumn<QByteArray>("registry");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("lone CRs") << QByteArray("101  Tanaka\r102  Suzuki\r") << "103"
                                  << QByteArray("101  Tanaka\r\n102  Suzuki\r\n103  Sato\r\n");
        QTest::newRow("a freed number a person still holds")
            << QByteArray("101  Tanaka\r\n*102  Old\r\n102  Suzuki\r\n") << "103"
            << QByteArray("101  Tanaka\r\n*102  Old\r\n102  Suzuki\r\n103  Sato\r\n");
    }
    void aRegistryEndedByLoneCrsGivesANewNumber()
    {
        // Suzuki's records stay Suzuki's: the new person gets a number no line holds.
        QFETCH(QByteArray, registry);
        QFETCH(QString, number);
        QFETCH(QByteArray, after);
        WindowDriver d;
        d.folder.write(kRegistry, registry);
        const QByteArray suzuki = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･\r\n　雑誌\r\n"));
        d.folder.write("data/hito2/102", suzuki);
        MainWindow& w = d.start();
        d.key(Qt::Key_F3);
        QCOMPARE(itemsOf(control<QListWidget>(w.registrationPage(), "List2")),
                 QStringList({"102  Suzuki", "101  Tanaka"}));
        QCOMPARE(control<QLineEdit>(w.registrationPage(), "Text3_0")->text(), number);
        control<QLineEdit>(w.registrationPage(), "Text3_1")->setText(QStringLiteral("Sato"));
        d.click("Label8");
        QCOMPARE(d.folder.read(kRegistry), after);
        QCOMPARE(control<ClickableLabel>(w.entryPage(), "Label4_0")->text(), number + QStringLiteral("  Sato"));
        d.key(Qt::Key_F7); // nothing typed: Sato's own file, with no record
        QCOMPARE(d.folder.read("data/hito2/102"), suzuki);
        QCOMPARE(d.folder.read("data/hito2/" + number), QByteArray("\r\n"));
        QVERIFY(d.dialogs.calls().isEmpty());
    }
};

REVISIT_TEST(TestRegistration)
#include "tst_Registration.moc"
