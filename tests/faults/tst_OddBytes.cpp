#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "analysis/AnalysisPage.h"
#include "export/SettingsExportPage.h"
#include "records/EntryPage.h"
#include "registry/RegistrationPage.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

// Odd bytes as a hand-edited or damaged file holds them ("odd", at the end of the file, or at its
// very beginning when atStart) and as a rewrite must give them back ("kept": the same bytes, the
// line ended by CR LF).
struct OddSample {
    const char* name;
    QByteArray odd;
    QByteArray kept;
    bool atStart;
};

const QList<OddSample>& oddSamples()
{
    static const QList<OddSample> samples = {
        {"0x80", bytes::hex("41 80 42 0D 0A"), bytes::hex("41 80 42 0D 0A"), false},
        {"0xA0", bytes::hex("41 A0 42 0D 0A"), bytes::hex("41 A0 42 0D 0A"), false},
        {"0xFD 0xFE 0xFF", bytes::hex("FD FE FF 0D 0A"), bytes::hex("FD FE FF 0D 0A"), false},
        {"lead byte cut off by the end of the file", bytes::hex("41 81"), bytes::hex("41 81 0D 0A"), false},
        {"lead byte before CR LF", bytes::hex("41 81 0D 0A"), bytes::hex("41 81 0D 0A"), false},
        {"lead byte before LF", bytes::hex("41 81 0A"), bytes::hex("41 81 0D 0A"), false},
        {"lead bytes before invalid trails", bytes::hex("88 7F 89 20 0D 0A"), bytes::hex("88 7F 89 20 0D 0A"), false},
        {"NUL", bytes::hex("41 00 42 0D 0A"), bytes::hex("41 00 42 0D 0A"), false},
        {"UTF-8 BOM", bytes::hex("EF BB BF"), bytes::hex("EF BB BF"), true},
    };
    return samples;
}

void addOddColumns()
{
    QTest::addColumn<QByteArray>("odd");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<bool>("atStart");
}

// One row per odd sample, for the tests that take nothing else.
void addOddRows()
{
    addOddColumns();
    for (const OddSample& s : oddSamples())
        QTest::newRow(s.name) << s.odd << s.kept << s.atStart;
}

// Ordinary lines, the last one started by lastLineStart and finished by the odd bytes, or all of
// them behind the odd bytes.
QByteArray withOdd(const QByteArray& lines, const QByteArray& lastLineStart, const QByteArray& odd, bool atStart)
{
    return atStart ? odd + lines + lastLineStart + "\r\n" : lines + lastLineStart + odd;
}

// The twelve settings lines as the program writes them, with the export path's bytes as given.
QByteArray settingsFile(const QByteArray& exportPath)
{
    return bytes::sjis(QStringLiteral("[記録①文字大]\r\ni110= 13 \r\n[記録②文字大]\r\ni111= 11 \r\n[記録③文字大]\r\n"
                                      "i112= 10 \r\n[出力フルパス]\r\ns113="))
           + exportPath + bytes::sjis(QStringLiteral("\r\n[表示位置Ｘ]\r\ni104= 0 \r\n[表示位置Ｙ]\r\ni105= 0 \r\n"));
}

const QString kRecord = QStringLiteral("data/hito2/101");
const QByteArray kHeader = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\r\n"));

// The entry page in the input state for 101 (listed first).
EntryPage* inputStateFor101(WindowDriver& d)
{
    EntryPage* entry = d.window->entryPage();
    d.click("Label1_1");
    selectIn(control<QListWidget>(entry, "List1"), QStringLiteral("101  田中"));
    d.click("Label4_2");
    return entry;
}

} // namespace

class TestOddBytes : public QObject {
    Q_OBJECT
private slots:
    void registryRewrites_data()
    {
        addOddColumns();
        QTest::addColumn<bool>("registration");
        for (const OddSample& s : oddSamples()) {
            QTest::addRow("%s, temporary deletion", s.name) << s.odd << s.kept << s.atStart << false;
            QTest::addRow("%s, registration", s.name) << s.odd << s.kept << s.atStart << true;
        }
    }

    void registryRewrites()
    {
        QFETCH(QByteArray, odd);
        QFETCH(QByteArray, kept);
        QFETCH(bool, atStart);
        QFETCH(bool, registration);
        WindowDriver d;
        const QByteArray lines = "101  A\r\n102  B\r\n";
        d.folder.write("data/hito.kelo", withOdd(lines, "103  C", odd, atStart));
        MainWindow& w = d.start();
        d.click("Label1_2");
        QCOMPARE(control<QListWidget>(w.registrationPage(), "List2")->count(), 3);
        QCOMPARE(control<QListWidget>(w.entryPage(), "List1")->count(), 3);

        const QByteArray after =
            withOdd(registration ? lines : QByteArray("101  A\r\n-102  B\r\n"), "103  C", kept, atStart);
        if (registration) {
            QCOMPARE(control<QLineEdit>(w.registrationPage(), "Text3_0")->text(), QStringLiteral("104"));
            control<QLineEdit>(w.registrationPage(), "Text3_1")->setText(QStringLiteral("D"));
            d.click("Label8");
            QCOMPARE(d.folder.read("data/hito.kelo"), after + "104  D\r\n");
        } else {
            selectIn(control<QListWidget>(w.registrationPage(), "List2"), QStringLiteral("102  B"));
            d.dialogs.answerQuestion(true);
            d.click("Label9_0");
            QCOMPARE(d.folder.read("data/hito.kelo"), after);
        }
        QCOMPARE(d.dialogs.calls().size(), registration ? 0 : 1);
    }

    void recordFileAfterAVisit_data() { addOddRows(); }

    void recordFileAfterAVisit()
    {
        QFETCH(QByteArray, odd);
        QFETCH(QByteArray, kept);
        QFETCH(bool, atStart);
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
        const QByteArray talk = bytes::sjis(QStringLiteral("　話"));
        d.folder.write(kRecord, withOdd(kHeader, talk, odd, atStart));
        MainWindow& w = d.start();

        // The analysis reads the same file first: a dated one lists 101 a week back, the others undated.
        d.key(Qt::Key_F4);
        for (int i = 0; i < 3; ++i)
            d.key(Qt::Key_Right);
        QCOMPARE(itemsOf(control<QListWidget>(w.analysisPage(), "List3")),
                 QStringList{atStart ? QStringLiteral("101  田中(???)") : QStringLiteral("101  田中")});
        QVERIFY(!control<QPlainTextEdit>(w.analysisPage(), "Text4")->toPlainText().isEmpty());

        EntryPage* entry = inputStateFor101(d);
        control<QLineEdit>(entry, "Text1_1")->setText(QStringLiteral("9:00-10:00"));
        control<QPlainTextEdit>(entry, "Text1_2")->setPlainText(QStringLiteral("今日"));
        d.key(Qt::Key_F7);
        QCOMPARE(d.pageCode(), qint16(201));
        QCOMPARE(d.folder.read(kRecord), bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･9:00-10:00\r\n　今日\r\n"))
                                             + withOdd(kHeader, talk, kept, atStart));
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void recordFileThroughTheEditor_data() { addOddRows(); }

    void recordFileThroughTheEditor()
    {
        QFETCH(QByteArray, odd);
        QFETCH(QByteArray, kept);
        QFETCH(bool, atStart);
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
        const QByteArray talk = bytes::sjis(QStringLiteral("　話"));
        d.folder.write(kRecord, withOdd(kHeader, talk, odd, atStart));
        d.start();
        EntryPage* entry = inputStateFor101(d);
        d.click("Label4_2"); // 以前の記録＞＞ stores the empty visit: the file comes back as it was
        QCOMPARE(d.pageCode(), qint16(203));
        QCOMPARE(d.folder.read(kRecord), withOdd(kHeader, talk, kept, atStart));
        QVERIFY(control<QPlainTextEdit>(entry, "Text2")->isVisible());

        d.key(Qt::Key_F7); // closed without a change
        QCOMPARE(d.pageCode(), qint16(201));
        QCOMPARE(d.folder.read(kRecord), withOdd(kHeader, talk, kept, atStart));
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void listFileThroughTheEditor_data() { addOddRows(); }

    void listFileThroughTheEditor()
    {
        QFETCH(QByteArray, odd);
        QFETCH(QByteArray, kept);
        QFETCH(bool, atStart);
        WindowDriver d;
        d.folder.write("data/kuiki.txt", withOdd("1-\r\n", "2-", odd, atStart));
        MainWindow& w = d.start();
        d.click("Label1_2");
        d.click("Command1_5"); // the area pick list shows the same file
        QCOMPARE(control<QListWidget>(w.registrationPage(), "List4")->count(), 2);

        d.click("Label1_4");
        QTest::mouseClick(control<QPlainTextEdit>(w.settingsExportPage(), "Text5")->viewport(), Qt::LeftButton);
        d.dialogs.answerQuestion(true);
        d.click("Label15");
        QCOMPARE(d.dialogs.calls().size(), 1); // the question, and no notice
        QCOMPARE(d.folder.read("data/kuiki.txt"), withOdd("1-\r\n", "2-", kept, atStart));
    }

    void settingsFileAfterAClose_data() { addOddRows(); }

    void settingsFileAfterAClose()
    {
        QFETCH(QByteArray, odd);
        QFETCH(QByteArray, kept);
        QFETCH(bool, atStart);
        WindowDriver d;
        const QByteArray path = bytes::sjis(QStringLiteral("/srv/出力/再訪問"));
        // The export path last, so the odd bytes can end the file.
        const QByteArray lines = bytes::sjis(
            QStringLiteral("[記録①文字大]\r\ni110= 12 \r\n[記録②文字大]\r\ni111= 11 \r\n[記録③文字大]\r\ni112= 10 \r\n"
                           "[表示位置Ｘ]\r\ni104= 0 \r\n[表示位置Ｙ]\r\ni105= 0 \r\n[出力フルパス]\r\n"));
        d.folder.write(QStringLiteral("kelo設定.ini"), withOdd(lines, "s113=" + path, odd, atStart));
        d.start();
        d.click("Label1_1");
        d.click("Label6_0"); // a larger person list: the file is rewritten as the window closes
        d.close();
        // The program's own header lines replace a damaged first line; the path keeps its bytes.
        QCOMPARE(d.folder.read(QStringLiteral("kelo設定.ini")), settingsFile(atStart ? path : path + kept.chopped(2)));
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void aLoneCrEndsALine_data()
    {
        // In the middle of a line and at the very end of the file: a rewrite ends each line by CR LF.
        QTest::addColumn<QByteArray>("odd");
        QTest::addColumn<QByteArray>("rewritten");
        QTest::addColumn<QStringList>("areas"); // the area pick list of "1-" CR "2-" and the odd bytes
        QTest::newRow("in a line") << bytes::hex("41 0D 42 0D 0A") << bytes::hex("41 0D 0A 42 0D 0A")
                                   << QStringList{"1-", "2-A", "B"};
        QTest::newRow("at the end") << bytes::hex("41 0D") << bytes::hex("41 0D 0A") << QStringList{"1-", "2-A"};
        QTest::newRow("before CR LF") << bytes::hex("41 0D 0D 0A 42") << bytes::hex("41 0D 0A 42 0D 0A")
                                      << QStringList{"1-", "2-A", "B"};
    }
    void aLoneCrEndsALine()
    {
        QFETCH(QByteArray, odd);
        QFETCH(QByteArray, rewritten);
        QFETCH(QStringList, areas);
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r")));
        const QByteArray talk = bytes::sjis(QStringLiteral("　話"));
        d.folder.write(kRecord, kHeader + talk + odd);
        d.folder.write("data/kuiki.txt", "1-\r2-" + odd);
        MainWindow& w = d.start();

        d.click("Label1_2");
        d.click("Command1_5");
        QCOMPARE(itemsOf(control<QListWidget>(w.registrationPage(), "List4")), areas);
        d.click("Command1_5");

        EntryPage* entry = inputStateFor101(d); // the registry's one line, ended by a lone CR
        d.click("Label4_2");
        QCOMPARE(d.folder.read(kRecord), kHeader + talk + rewritten);
        d.key(Qt::Key_F7);
        QCOMPARE(d.pageCode(), qint16(201));
        QCOMPARE(itemsOf(control<QListWidget>(entry, "List1")), QStringList{QStringLiteral("101  田中")});
        QVERIFY(d.dialogs.calls().isEmpty());
    }
};

REVISIT_TEST(TestOddBytes)
#include "tst_OddBytes.moc"
