#include "TestRegistry.h"
#include "WindowDriver.h"

#include "export/SettingsExportPage.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using Call = ScriptedDialogs::Call;

namespace {

// The settings and export page on show, the keyboard on its first control.
SettingsExportPage* openPage(WindowDriver& d, bool onePerson)
{
    d.start();
    d.click("Label1_4");
    SettingsExportPage* page = d.window->settingsExportPage();
    // The page opens with the keyboard on its first control.
    if (!QTest::qWaitFor([page] { return QApplication::focusWidget() == control<QComboBox>(page, "Combo1"); }, 10000))
        QTest::qFail("the page's first control never took the focus", __FILE__, __LINE__);
    if (onePerson)
        control<QCheckBox>(page, "Check1_5")->click(); // ticked, the keyboard staying where it is
    return page;
}

// The controls the keyboard reaches from where it is, one key at a time, as many as expected.
QStringList walk(qsizetype steps, Qt::Key key)
{
    QStringList names;
    for (qsizetype i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        names << QApplication::focusWidget()->objectName();
    }
    return names;
}

} // namespace

// Every control of the settings and export page, by the keyboard and by its name read aloud.
class TestSettingsKeyboard : public QObject {
    Q_OBJECT
private slots:
    void tabReachesEveryControlInOrder_data()
    {
        QTest::addColumn<bool>("onePerson");    // the single-person export ticked
        QTest::addColumn<QStringList>("order"); // from the first control on
        QTest::newRow("categories") << false << QStringList{"Combo1",         "Text5",       "Label15",    "Check1_0",
                                                            "Check1_1",       "Check1_2",    "Check1_3",   "Check1_4",
                                                            "Check1_5",       "Text6",       "Command1_6", "Label16",
                                                            "handoutsButton", "textScaleBox"};
        // The person chooser instead of the category boxes, which are out of use then.
        QTest::newRow("one person") << true
                                    << QStringList{"Combo1", "Text5",      "Label15", "Check1_5",       "Combo2",
                                                   "Text6",  "Command1_6", "Label16", "handoutsButton", "textScaleBox"};
    }
    void tabReachesEveryControlInOrder()
    {
        QFETCH(bool, onePerson);
        QFETCH(QStringList, order);
        WindowDriver d;
        openPage(d, onePerson);
        QCOMPARE(walk(order.size() - 1, Qt::Key_Tab), order.mid(1));
        QStringList back = order.mid(0, order.size() - 1);
        std::reverse(back.begin(), back.end());
        QCOMPARE(walk(order.size() - 1, Qt::Key_Backtab), back);
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void everyControlIsNamedInJapanese_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role"); // 0: the caption's own (a clickable caption's role is its class's)
        QTest::addColumn<QString>("spoken");
        QTest::newRow("list chooser") << "Combo1" << int(QAccessible::ComboBox) << "設定する項目";
        QTest::newRow("list editor") << "Text5" << int(QAccessible::EditableText) << "項目の内容";
        QTest::newRow("save the list") << "Label15" << 0 << "設定を保存";
        QTest::newRow("over a month") << "Check1_0" << int(QAccessible::CheckBox) << "1ヶ月以上会えていない人";
        QTest::newRow("two to four weeks") << "Check1_1" << int(QAccessible::CheckBox) << "２から４週間前に会えた人";
        QTest::newRow("one to two weeks") << "Check1_2" << int(QAccessible::CheckBox) << "１から２週間前に会えた人";
        QTest::newRow("within a week") << "Check1_3" << int(QAccessible::CheckBox) << "１週間以内に会えた人";
        QTest::newRow("today's weekday") << "Check1_4" << int(QAccessible::CheckBox)
                                         << "今日の曜日に会える確率の高い人";
        QTest::newRow("one person") << "Check1_5" << int(QAccessible::CheckBox) << "個人の全データ―出力";
        QTest::newRow("person chooser") << "Combo2" << int(QAccessible::ComboBox) << "出力する人";
        QTest::newRow("export path") << "Text6" << int(QAccessible::EditableText) << "出力先";
        QTest::newRow("folder button") << "Command1_6" << int(QAccessible::Button) << "出力先を選択します・・・";
        QTest::newRow("export") << "Label16" << 0 << "テキスト出力";
        QTest::newRow("print and files") << "handoutsButton" << int(QAccessible::ButtonMenu) << "印刷と書き出し";
        QTest::newRow("text size") << "textScaleBox" << int(QAccessible::ComboBox) << "文字の大きさ";
    }
    void everyControlIsNamedInJapanese()
    {
        QFETCH(QString, name);
        QFETCH(int, role);
        QFETCH(QString, spoken);
        WindowDriver d;
        openPage(d, false);
        QWidget* widget = d.find(name);
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(control);
        if (role)
            QCOMPARE(control->role(), QAccessible::Role(role));
        // Qt on Linux names a drop-down by the entry it shows, as GTK does, and leaves what it is
        // to its label's link (below); its own name is what the other platforms read.
        QCOMPARE(role == QAccessible::ComboBox ? widget->accessibleName() : control->text(QAccessible::Name), spoken);
    }

    void aBoxIsLinkedToTheLabelShowingItsName_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("label");
        QTest::newRow("list chooser") << "Combo1"
                                      << "Label14_0";
        QTest::newRow("text size") << "textScaleBox"
                                   << "textScaleLabel";
    }
    void aBoxIsLinkedToTheLabelShowingItsName()
    {
        QFETCH(QString, box);
        QFETCH(QString, label);
        WindowDriver d;
        openPage(d, false);
        QAccessibleInterface* labelled = QAccessible::queryAccessibleInterface(d.find(box));
        QAccessibleInterface* labelling = QAccessible::queryAccessibleInterface(d.find(label));
        QVERIFY(labelled && labelling);
        bool linked = false;
        for (const auto& [other, relation] : labelled->relations(QAccessible::Label))
            linked = linked || other->object() == labelling->object();
        QVERIFY(linked);
    }

    void enterAndSpacePressTheFolderButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void enterAndSpacePressTheFolderButton()
    {
        QFETCH(int, key);
        WindowDriver d;
        SettingsExportPage* page = openPage(d, false);
        control<QPushButton>(page, "Command1_6")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), control<QPushButton>(page, "Command1_6"));
        d.dialogs.answerFolder(QString()); // cancelled
        QTest::keyClick(control<QPushButton>(page, "Command1_6"), Qt::Key(key));
        const QList<Call> calls = d.dialogs.takeCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].kind, Call::Folder);
        QCOMPARE(calls[0].prompt, QStringLiteral("フォルダーを指定してください。"));
    }

    void enterAndSpaceOpenThePrintMenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void enterAndSpaceOpenThePrintMenu()
    {
        QFETCH(int, key);
        WindowDriver d;
        SettingsExportPage* page = openPage(d, false);
        control<QToolButton>(page, "handoutsButton")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), control<QToolButton>(page, "handoutsButton"));
        // The menu runs its own loop while it is open: seen, then closed as Escape would.
        bool shown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QApplication::activePopupWidget() == control<QToolButton>(page, "handoutsButton")->menu()) {
                shown = true;
                control<QToolButton>(page, "handoutsButton")->menu()->close();
            }
        });
        poll.start(10);
        QTest::keyClick(control<QToolButton>(page, "handoutsButton"), Qt::Key(key));
        QTRY_VERIFY_WITH_TIMEOUT(shown, 10000);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
};

REVISIT_TEST(TestSettingsKeyboard)
#include "tst_SettingsKeyboard.moc"
