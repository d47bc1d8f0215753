#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "export/SettingsExportPage.h"
#include "records/EntryPage.h"
#include "registry/RegistrationPage.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>

using Call = ScriptedDialogs::Call;

namespace {

// Text committed by an input method, the way Japanese text reaches a box.
void type(QWidget* box, const QString& text)
{
    box->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

QString textOf(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(box))
        return edit->toPlainText();
    return QString();
}

// The export path is not among them: this computer's file keeps it in UTF-8, which holds every character.
enum Input { NameBox, TimeBox, TalkBox, GoalBox, PlanBox, RecordsEditor, ListEditor };

const char* inputName(Input input)
{
    static const char* names[] = {"name", "time", "talk", "goal", "plan", "records editor", "list editor"};
    return names[input];
}

const QByteArray kOldRecord = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\r\n　前回\r\n"));

// The window with the box of input ready for typing.
QWidget* boxReadyForTyping(WindowDriver& d, Input input)
{
    d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
    d.folder.write("data/hito2/101", kOldRecord);
    MainWindow& w = d.start();
    switch (input) {
    case NameBox: d.click("Label1_2"); return control<QLineEdit>(w.registrationPage(), "Text3_1");
    case TimeBox:
    case TalkBox:
    case GoalBox:
    case PlanBox:
    case RecordsEditor:
        d.click("Label1_1");
        control<QListWidget>(w.entryPage(), "List1")->setCurrentRow(0);
        d.click("Label4_2");
        if (input != RecordsEditor)
            return control(w.entryPage(), QStringLiteral("Text1_%1").arg(input - TimeBox + 1));
        d.click("Label4_2"); // 以前の記録＞＞
        return control<QPlainTextEdit>(w.entryPage(), "Text2");
    case ListEditor:
        d.click("Label1_4");
        QTest::mouseClick(control<QPlainTextEdit>(w.settingsExportPage(), "Text5")->viewport(), Qt::LeftButton);
        return control<QPlainTextEdit>(w.settingsExportPage(), "Text5");
    }
    return nullptr;
}

Call unsavableNotice(const QString& characters)
{
    return {Call::Notice, QStringLiteral("保存できない文字が含まれています：「%1」").arg(characters),
            QStringLiteral("ご確認")};
}

int refusedRows = 0;
int totalRows = 0;

} // namespace

class TestCharacters : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase() { qInfo("characters refused: %d of %d", refusedRows, totalRows); }

    void charactersWithoutACodeAreRefusedEverywhere_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named");
        struct Sample {
            const char* name;
            QString typed;
            QString named;
        };
        const Sample samples[] = {
            {"U+00A5 yen sign", QStringLiteral("価格\u00A5100"), QStringLiteral("\u00A5")},
            {"U+00A6 broken bar", QStringLiteral("a\u00A6b"), QStringLiteral("\u00A6")},
            {"U+00E9 e acute", QStringLiteral("caf\u00E9"), QStringLiteral("\u00E9")},
            {"U+1F600 emoji", QStringLiteral("笑\U0001F600"), QStringLiteral("\U0001F600")},
            {"U+20BB7 tsuchi-yoshi", QStringLiteral("\U00020BB7野家"), QStringLiteral("\U00020BB7")},
            {"U+E0061 tag letter", QStringLiteral("旗\U000E0061"), QStringLiteral("\U000E0061")},
            {"U+FFFD replacement", QStringLiteral("文字化け\uFFFD"), QStringLiteral("\uFFFD")},
            {"combining acute", QStringLiteral("cafe\u0301"), QStringLiteral("\u0301")},
            {"several, each named once", QStringLiteral("\U0001F600と\u00E9と\U0001F600"),
             QStringLiteral("\U0001F600\u00E9")},
        };
        for (int input = NameBox; input <= ListEditor; ++input) {
            for (const Sample& s : samples)
                QTest::addRow("%s: %s", inputName(Input(input)), s.name) << input << s.typed << s.named;
        }
    }

    void charactersWithoutACodeAreRefusedEverywhere()
    {
        QFETCH(int, input);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        ++totalRows;
        WindowDriver d;
        QWidget* box = boxReadyForTyping(d, Input(input));
        QVERIFY(box);
        const qint16 code = d.pageCode();
        const QMap<QString, QByteArray> before = bytes::snapshot(d.folder.path());
        d.dialogs.takeCalls();

        type(box, typed);
        QVERIFY2(textOf(box).contains(typed), qPrintable(textOf(box)));
        switch (Input(input)) {
        case NameBox: d.click("Label8"); break;
        case ListEditor:
            d.dialogs.answerQuestion(true);
            d.click("Label15");
            break;
        default: d.key(Qt::Key_F7); break;
        }

        QCOMPARE(bytes::snapshot(d.folder.path()), before);
        QList<Call> expected{unsavableNotice(named)};
        if (input == ListEditor)
            expected.prepend(
                {Call::Question, QStringLiteral("項目を保存します。よろしいですか"), QStringLiteral("ご確認")});
        QCOMPARE(d.dialogs.takeCalls(), expected);
        QCOMPARE(d.pageCode(), code);
        QVERIFY(box->isVisible());
        QVERIFY2(textOf(box).contains(typed), qPrintable(textOf(box)));
        ++refusedRows;
    }

    void jisVariantsTakeTheirWindowsCodes_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QByteArray>("code");
        QTest::newRow("U+301C wave dash") << QStringLiteral("\u301C") << bytes::hex("81 60");
        QTest::newRow("U+2014 em dash") << QStringLiteral("\u2014") << bytes::hex("81 5C");
        QTest::newRow("U+2016 double vertical line") << QStringLiteral("\u2016") << bytes::hex("81 61");
        QTest::newRow("U+2212 minus sign") << QStringLiteral("\u2212") << bytes::hex("81 7C");
        QTest::newRow("U+00A2 cent sign") << QStringLiteral("\u00A2") << bytes::hex("81 91");
        QTest::newRow("U+00A3 pound sign") << QStringLiteral("\u00A3") << bytes::hex("81 92");
        QTest::newRow("U+00AC not sign") << QStringLiteral("\u00AC") << bytes::hex("81 CA");
    }

    void jisVariantsTakeTheirWindowsCodes()
    {
        QFETCH(QString, character);
        QFETCH(QByteArray, code);
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
        MainWindow& w = d.start();
        d.click("Label1_2");
        type(control<QLineEdit>(w.registrationPage(), "Text3_1"), QStringLiteral("山") + character);
        d.click("Label8"); // registered, and on to the visit of the new person
        QCOMPARE(d.pageCode(), qint16(202));
        for (int i = 1; i <= 4; ++i)
            type(control(w.entryPage(), QStringLiteral("Text1_%1").arg(i)), character);
        d.key(Qt::Key_F7);

        QVERIFY(d.dialogs.calls().isEmpty());
        QCOMPARE(d.folder.read("data/hito.kelo"), bytes::sjis(QStringLiteral("101  田中\r\n102  山")) + code + "\r\n");
        QCOMPARE(d.folder.read("data/hito2/102"), bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･")) + code
                                                      + bytes::sjis(QStringLiteral("\r\n　")) + code
                                                      + bytes::sjis(QStringLiteral("\r\n　目標―")) + code
                                                      + bytes::sjis(QStringLiteral("\r\n　予定―")) + code + "\r\n");
    }
};

REVISIT_TEST(TestCharacters)
#include "tst_Characters.moc"
