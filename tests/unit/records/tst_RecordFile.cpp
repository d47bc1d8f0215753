#include "records/RecordFile.h"

#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>

Q_DECLARE_METATYPE(records::VisitEntry)

namespace {

const QString kRecord = QStringLiteral("data/hito2/101");
const QString kPerson = QStringLiteral("101  山田");

records::VisitEntry entry(const QString& date, const QString& time, const QString& talk, const QString& goal = {},
                          const QString& plan = {})
{
    records::VisitEntry e;
    e.date = date;
    e.time = time;
    e.talk = talk;
    e.goal = goal;
    e.plan = plan;
    return e;
}

records::VisitEntry workedExample()
{
    return entry("2001/03/02", "10:00-11:00", "雑誌を配布：「」", "研究");
}

// The worked example as it stands in the file, its marks spelled out in code page bytes:
// ● 81 9C, full-width space 81 40, half-width ･ A5, ― 81 5C.
QByteArray workedExampleBytes()
{
    return bytes::hex("81 9C 81 40 81 40 32 30 30 31 2F 30 33 2F 30 32 2F 8B E0 A5 A5 A5"
                      "31 30 3A 30 30 2D 31 31 3A 30 30 0D 0A 81 40")
           + bytes::sjis(QStringLiteral("雑誌を配布：「」")) + bytes::hex("0D 0A 81 40")
           + bytes::sjis(QStringLiteral("目標")) + bytes::hex("81 5C") + bytes::sjis(QStringLiteral("研究"));
}

// How a byte that is no CP932 character stands in decoded text.
QString rawByte(int b)
{
    return QString(QChar(0xDC00 + b));
}

// A null QByteArray stands for "no file at all".
void putRecord(const TempProgramFolder& folder, const QByteArray& content)
{
    if (!content.isNull())
        folder.write(kRecord, content);
}

QStringList everythingUnder(const QString& path)
{
    QStringList found;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class TestRecordFile : public QObject {
    Q_OBJECT
private slots:
    void recordFilePath_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("relative"); // empty: no file
        QTest::newRow("active person") << "101  山田" << "data/hito2/101";
        QTest::newRow("999") << "999  X" << "data/hito2/999";
        QTest::newRow("hand-written line") << "メモ  手書き" << "data/hito2/メモ ";
        QTest::newRow("letters and digits") << "1a2  x" << "data/hito2/1a2";
        QTest::newRow("space inside") << "1 2  x" << "data/hito2/1 2";
        QTest::newRow("full-width digits") << "１２３  x" << "data/hito2/１２３";
        QTest::newRow("leading mark") << "-101  x" << "data/hito2/-10";
        QTest::newRow("dots and a space") << "..  x" << "data/hito2/.. ";
        QTest::newRow("short") << "12" << "data/hito2/12";
        QTest::newRow("parent folder") << "../  x" << "";
        QTest::newRow("slash inside") << "a/b  x" << "";
        QTest::newRow("backslash inside") << "a\\b  x" << "";
        QTest::newRow("dot") << "." << "";
        QTest::newRow("dot dot") << ".." << "";
        QTest::newRow("tab") << "1\t2  x" << "";
        QTest::newRow("NUL") << QString("1") + QChar(0) + "2  x" << "";
        QTest::newRow("line feed") << "1\n2  x" << "";
        QTest::newRow("DEL") << "12\x7f  x" << "";
        QTest::newRow("C1 control") << QString("12") + QChar(0x85) << "";
        QTest::newRow("unreadable byte") << rawByte(0x80) + "12  x" << "";
        QTest::newRow("empty") << "" << "";
    }

    void recordFilePath()
    {
        QFETCH(QString, line);
        QFETCH(QString, relative);
        TempProgramFolder folder;
        const std::optional<QString> path = records::RecordFilePath(folder.path(), line);
        QCOMPARE(path.has_value(), !relative.isEmpty());
        if (path)
            QCOMPARE(*path, folder.file(relative));
    }

    void readRecordText_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty lines dropped") << bytes::sjis(QStringLiteral("\r\n●A\r\n\r\n　b\r\n\r\n"))
                                             << QStringLiteral("●A\r\n　b");
        QTest::newRow("lines of spaces kept") << QByteArray("a\r\n  \r\nb") << QStringLiteral("a\r\n  \r\nb");
        QTest::newRow("LF only") << QByteArray("a\nb\n") << QStringLiteral("a\r\nb");
        QTest::newRow("invalid bytes") << bytes::hex("41 80 0D 0A FD") << "A" + rawByte(0x80) + "\r\n" + rawByte(0xFD);
        QTest::newRow("one empty line") << QByteArray("\r\n") << QString();
        QTest::newRow("zero bytes") << QByteArray("") << QString();
    }

    void readRecordText()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        TempProgramFolder folder;
        putRecord(folder, file);
        QCOMPARE(records::ReadRecordText(folder.file(kRecord)), std::optional<QString>(text));
    }

    void readRecordTextOfNoFile()
    {
        TempProgramFolder folder;
        QCOMPARE(records::ReadRecordText(folder.file(kRecord)), std::nullopt);
        QVERIFY(QDir(folder.path()).mkpath(kRecord));
        QCOMPARE(records::ReadRecordText(folder.file(kRecord)), std::nullopt);
    }

    void composing_data()
    {
        QTest::addColumn<records::VisitEntry>("visit");
        QTest::addColumn<QString>("record");
        QTest::newRow("worked example") << workedExample()
                                        << "●　　2001/03/02/金･･･10:00-11:00\r\n　雑誌を配布：「」\r\n　目標―研究";
        QTest::newRow("Sunday, only a time") << entry("2001/03/04", "9:00", "") << "●　　2001/03/04/日･･･9:00\r\n　";
        QTest::newRow("Saturday, only a talk") << entry("2001/03/10", "", "留守") << "●　　2001/03/10/土･･･\r\n　留守";
        QTest::newRow("plan without goal") << entry("2001/03/05", "", "a", "", "来週")
                                           << "●　　2001/03/05/月･･･\r\n　a\r\n　予定―来週";
        QTest::newRow("goal before plan") << entry("2001/03/06", "", "", "g", "p")
                                          << "●　　2001/03/06/火･･･\r\n　\r\n　目標―g\r\n　予定―p";
        QTest::newRow("talk line breaks, blank line kept") << entry("2001/03/07", "", "a\n\nb\r\nc")
                                                           << "●　　2001/03/07/水･･･\r\n　a\r\n\r\nb\r\nc";
        QTest::newRow("nothing entered") << entry("2001/03/08", "", "") << "";
    }

    void composing()
    {
        QFETCH(records::VisitEntry, visit);
        QFETCH(QString, record);
        QCOMPARE(records::composeRecord(visit), record);
    }

    void saving_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<records::VisitEntry>("visit");
        QTest::addColumn<QByteArray>("after");

        const records::VisitEntry nothing = entry("2001/03/02", "", "");
        QTest::newRow("first save, no record folder") << QByteArray() << workedExample()
                                                      << workedExampleBytes() + "\r\n";
        QTest::newRow("nothing entered, new file") << QByteArray() << nothing << QByteArray("\r\n");
        QTest::newRow("nothing entered, file of one empty line") << QByteArray("\r\n") << nothing
                                                                 << QByteArray("\r\n");
        QTest::newRow("nothing entered, blank lines removed")
            << bytes::sjis(QStringLiteral("\r\n●A\r\n\r\n　b\r\n\r\n")) << nothing
            << bytes::sjis(QStringLiteral("●A\r\n　b\r\n"));
        QTest::newRow("nothing entered, LF only, spaces kept") << QByteArray("A\n  \nB") << nothing
                                                               << QByteArray("A\r\n  \r\nB\r\n");
        QTest::newRow("record on a file of one empty line") << QByteArray("\r\n") << workedExample()
                                                            << workedExampleBytes() + "\r\n";
        QTest::newRow("invalid bytes in an older record survive")
            << bytes::hex("81 9C 41 0D 0A 81 40 80 FD 0D 0A") << workedExample()
            << workedExampleBytes() + bytes::hex("0D 0A 81 9C 41 0D 0A 81 40 80 FD 0D 0A");
    }

    void saving()
    {
        QFETCH(QByteArray, before);
        QFETCH(records::VisitEntry, visit);
        QFETCH(QByteArray, after);
        TempProgramFolder folder;
        putRecord(folder, before);
        QVERIFY(records::SaveVisitRecord(folder.path(), kPerson, visit).ok());
        QCOMPARE(folder.read(kRecord), after);
    }

    void savingTwice()
    {
        TempProgramFolder folder;
        QVERIFY(QDir(folder.path()).mkpath("data/hito2"));
        QVERIFY(records::SaveVisitRecord(folder.path(), kPerson, entry("2001/03/02", "", "あ\nい\n\nう")).ok());
        QCOMPARE(folder.read(kRecord), bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　あ\r\nい\r\n\r\nう\r\n")));

        QVERIFY(records::SaveVisitRecord(folder.path(), kPerson, entry("2001/03/10", "9:00", "留守", "", "来週")).ok());
        QCOMPARE(folder.read(kRecord),
                 bytes::sjis(QStringLiteral("●　　2001/03/10/土･･･9:00\r\n　留守\r\n　予定―来週\r\n"
                                            "●　　2001/03/02/金･･･\r\n　あ\r\nい\r\nう\r\n")));
    }

    void savingTextWithoutCodePageForm_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("existing file") << bytes::sjis(QStringLiteral("●A\r\n\r\n"));
        QTest::newRow("no file") << QByteArray();
    }

    void savingTextWithoutCodePageForm()
    {
        QFETCH(QByteArray, before);
        TempProgramFolder folder;
        putRecord(folder, before);
        const QString emoji = QStringLiteral("\U0001F600");
        const textfile::WriteResult written =
            records::SaveVisitRecord(folder.path(), kPerson, entry("2001/03/02", "", "笑" + emoji));
        QCOMPARE(written.status, textfile::WriteResult::Unsavable);
        QCOMPARE(written.unsavable, emoji);
        QCOMPARE(folder.exists(kRecord), !before.isNull());
        QCOMPARE(folder.read(kRecord), before);
    }

    void savingOverAnUnreadableFileWritesNothing()
    {
        TempProgramFolder folder;
        QVERIFY(QDir(folder.path()).mkpath(kRecord));
        const textfile::WriteResult written = records::SaveVisitRecord(folder.path(), kPerson, workedExample());
        QCOMPARE(written.status, textfile::WriteResult::IoError);
        QCOMPARE(written.path, folder.file(kRecord));
        QVERIFY(QFileInfo(folder.file(kRecord)).isDir());
    }

    void badPersonLineTouchesNothing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("parent folder") << "../  x";
        QTest::newRow("slash inside") << "a/b  x";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("control character") << "1\t2  x";
    }

    void badPersonLineTouchesNothing()
    {
        QFETCH(QString, line);
        TempProgramFolder folder;
        const QString expectedPath = folder.file("data/hito2") + '/' + line.left(3);
        const QList<textfile::WriteResult> results = {
            records::SaveVisitRecord(folder.path(), line, workedExample()),
            records::writeRecordText(folder.path(), line, "text"),
            records::ensureRecordFile(folder.path(), line),
        };
        for (const textfile::WriteResult& written : results) {
            QCOMPARE(written.status, textfile::WriteResult::IoError);
            QCOMPARE(written.path, expectedPath);
            QCOMPARE(written.errorString, QStringLiteral("no record file name"));
        }
        QCOMPARE(everythingUnder(folder.path()), QStringList());
    }

    void writingRecordText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("LF") << "●A\n　b" << bytes::sjis(QStringLiteral("●A\r\n　b\r\n"));
        QTest::newRow("CR LF") << "●A\r\n　b" << bytes::sjis(QStringLiteral("●A\r\n　b\r\n"));
        QTest::newRow("blank lines kept") << "a\n\nb\n" << QByteArray("a\r\n\r\nb\r\n\r\n");
        QTest::newRow("empty") << "" << QByteArray("\r\n");
        QTest::newRow("invalid bytes go back out") << "A" + rawByte(0x80) << bytes::hex("41 80 0D 0A");
    }

    void writingRecordText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, after);
        TempProgramFolder folder;
        putRecord(folder, "old\r\nrecords\r\n");
        QVERIFY(records::writeRecordText(folder.path(), kPerson, text).ok());
        QCOMPARE(folder.read(kRecord), after);
    }

    void writingRecordTextWithoutCodePageForm()
    {
        TempProgramFolder folder;
        putRecord(folder, "old\r\n");
        QCOMPARE(records::writeRecordText(folder.path(), kPerson, QStringLiteral("\U0001F600")).status,
                 textfile::WriteResult::Unsavable);
        QCOMPARE(folder.read(kRecord), QByteArray("old\r\n"));
    }

    void ensuringRecordFile_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("no record folder") << QByteArray() << QByteArray("\r\n");
        QTest::newRow("existing file untouched") << bytes::hex("81 9C 41 80 0A") << bytes::hex("81 9C 41 80 0A");
        QTest::newRow("zero-byte file untouched") << QByteArray("") << QByteArray("");
    }

    void ensuringRecordFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        TempProgramFolder folder;
        putRecord(folder, before);
        QVERIFY(records::ensureRecordFile(folder.path(), kPerson).ok());
        QCOMPARE(folder.read(kRecord), after);
    }

    void removingRecordFile_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("removed");
        QTest::newRow("the person's file") << "101  A" << "data/hito2/101" << true;
        QTest::newRow("another person's file") << "102  B" << "data/hito2/101" << false;
        QTest::newRow("hand-written line") << "メモ  x" << "data/hito2/メモ " << true;
        QTest::newRow("slash names no file") << "a/b  x" << "data/hito2/a/b" << false;
    }

    void removingRecordFile()
    {
        QFETCH(QString, line);
        QFETCH(QString, file);
        QFETCH(bool, removed);
        TempProgramFolder folder;
        folder.write(file, "\r\n");
        records::removeRecordFile(folder.path(), line);
        QCOMPARE(folder.exists(file), !removed);
    }
};

REVISIT_TEST(TestRecordFile)
#include "tst_RecordFile.moc"
