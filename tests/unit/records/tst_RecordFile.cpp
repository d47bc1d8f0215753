#include "records/RecordFile.h"

#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>

#include <numeric>

#include <sys/inotify.h>
#include <unistd.h>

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

QList<int> asList(const std::array<int, 7>& a)
{
    return QList<int>(a.begin(), a.end());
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
    void fileNamePart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part");
        QTest::newRow("a name") << QStringLiteral("101  田中") << QStringLiteral("101  田中");
        QTest::newRow("slashes") << QStringLiteral("a/b\\c") << QStringLiteral("a_b_c");
        QTest::newRow("control characters") << QStringLiteral("a\tb\nc") << QStringLiteral("a_b_c");
        QTest::newRow("a character of two units") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F600");
        QTest::newRow("a byte not read") << (QStringLiteral("a") + QChar(0xDCFF)) << QStringLiteral("a_");
    }
    void fileNamePart()
    {
        QFETCH(QString, text);
        QFETCH(QString, part);
        QCOMPARE(records::fileNamePart(text), part);
    }

    void splitRecords_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("records"); // each "header|line|line"
        QTest::newRow("none") << QStringList() << QStringList();
        QTest::newRow("one empty line") << QStringList{""} << QStringList();
        QTest::newRow("two visits") << QStringList{"●a", "　talk", "　目標―g", "●b", "　t2"}
                                    << QStringList{"●a|　talk|　目標―g", "●b|　t2"};
        QTest::newRow("empty lines left out") << QStringList{"●a", "", "　t", ""} << QStringList{"●a|　t"};
        QTest::newRow("a header alone") << QStringList{"●a", "●b"} << QStringList{"●a", "●b"};
        QTest::newRow("lines before the first header")
            << QStringList{"typed", "●a", "　t"} << QStringList{"|typed", "●a|　t"};
    }
    void splitRecords()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, records);
        QStringList found;
        for (const records::Record& record : records::splitRecords(lines))
            found << (QStringList{record.header} + record.lines).join(QLatin1Char('|'));
        QCOMPARE(found, records);
    }

    void headerTime_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("time");
        QTest::newRow("a slot") << "●　　2001/03/02/金･･･10:00-11:00"
                                << "10:00-11:00";
        QTest::newRow("typed") << "●　　2001/03/02/金･･･10時ごろ、また"
                               << "10時ごろ、また";
        QTest::newRow("empty") << "●　　2001/03/02/金･･･"
                               << "";
        QTest::newRow("no weekday") << "●　　2001/03/02･･･9:00-10:00"
                                    << "9:00-10:00";
        QTest::newRow("no dots") << "●　　2001/03/02/金xyz19時"
                                 << "19時";
        QTest::newRow("short") << "●　　2001/03/02"
                               << "";
    }
    void headerTime()
    {
        QFETCH(QString, header);
        QFETCH(QString, time);
        QCOMPARE(records::headerTime(header).toString(), time);
    }

    void eachHeaderIsHandedOnWithItsWeekday()
    {
        TempProgramFolder folder;
        folder.write("data/hito2/101", bytes::sjisLines({"　メモ", "●　　2001/03/02/金･･･10:00-11:00", "　雑誌",
                                                         "●　　2001/02/25/x･･･", "●"}));
        QList<int> weekdays;
        QStringList headers;
        const std::optional<records::RecordSummary> summary =
            records::CountWeekdays(folder.file("data/hito2/101"), [&](int weekday, QStringView header) {
                weekdays << weekday;
                headers << header.toString();
            });
        QVERIFY(summary);
        QCOMPARE(weekdays, QList<int>({5, -1, -1}));
        QCOMPARE(headers, QStringList({"●　　2001/03/02/金･･･10:00-11:00", "●　　2001/02/25/x･･･", "●"}));
        QCOMPARE(summary->weekdays.total, 1);
        QVERIFY(summary->last.hasLine);
        QVERIFY(!summary->last.date); // the first line is no header
        QCOMPARE(records::CountWeekdays(folder.file("data/hito2/101"))->firstRecord, QStringLiteral("　メモ"));
    }

    void recordFilePath_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("relative"); // empty: no file
        QTest::newRow("active person") << "101  山田"
                                       << "data/hito2/101";
        QTest::newRow("999") << "999  X"
                             << "data/hito2/999";
        QTest::newRow("hand-written line") << "メモ  手書き"
                                           << "data/hito2/メモ ";
        QTest::newRow("letters and digits") << "1a2  x"
                                            << "data/hito2/1a2";
        QTest::newRow("space inside") << "1 2  x"
                                      << "data/hito2/1 2";
        QTest::newRow("full-width digits") << "１２３  x"
                                           << "data/hito2/１２３";
        QTest::newRow("leading mark") << "-101  x"
                                      << "data/hito2/-10";
        QTest::newRow("dots and a space") << "..  x"
                                          << "data/hito2/.. ";
        QTest::newRow("short") << "12"
                               << "data/hito2/12";
        QTest::newRow("parent folder") << "../  x"
                                       << "";
        QTest::newRow("slash inside") << "a/b  x"
                                      << "";
        QTest::newRow("backslash inside") << "a\\b  x"
                                          << "";
        QTest::newRow("dot") << "."
                             << "";
        QTest::newRow("dot dot") << ".."
                                 << "";
        QTest::newRow("tab") << "1\t2  x"
                             << "";
        QTest::newRow("NUL") << QString("1") + QChar(0) + "2  x"
                             << "";
        QTest::newRow("line feed") << "1\n2  x"
                                   << "";
        QTest::newRow("DEL") << "12\x7f  x"
                             << "";
        QTest::newRow("C1 control") << QString("12") + QChar(0x85) << "";
        QTest::newRow("unreadable byte") << rawByte(0x80) + "12  x"
                                         << "";
        QTest::newRow("empty") << ""
                               << "";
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
        // Many lines at once name the same files, and an empty path where there is none.
        const QStringList paths = records::RecordFilePaths(folder.path(), {line, QStringLiteral("102  x"), line});
        const QString expected = relative.isEmpty() ? QString() : folder.file(relative);
        QCOMPARE(paths, (QStringList{expected, folder.file(QStringLiteral("data/hito2/102")), expected}));
    }

    void readRecordText_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty lines dropped")
            << bytes::sjis(QStringLiteral("\r\n●A\r\n\r\n　b\r\n\r\n")) << QStringLiteral("●A\r\n　b");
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
        QTest::newRow("plan without goal")
            << entry("2001/03/05", "", "a", "", "来週") << "●　　2001/03/05/月･･･\r\n　a\r\n　予定―来週";
        QTest::newRow("goal before plan")
            << entry("2001/03/06", "", "", "g", "p") << "●　　2001/03/06/火･･･\r\n　\r\n　目標―g\r\n　予定―p";
        QTest::newRow("talk line breaks, blank line kept")
            << entry("2001/03/07", "", "a\n\nb\r\nc") << "●　　2001/03/07/水･･･\r\n　a\r\n\r\nb\r\nc";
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
        QTest::newRow("first save, no record folder")
            << QByteArray() << workedExample() << workedExampleBytes() + "\r\n";
        QTest::newRow("nothing entered, new file") << QByteArray() << nothing << QByteArray("\r\n");
        QTest::newRow("nothing entered, file of one empty line") << QByteArray("\r\n") << nothing << QByteArray("\r\n");
        QTest::newRow("nothing entered, blank lines removed")
            << bytes::sjis(QStringLiteral("\r\n●A\r\n\r\n　b\r\n\r\n")) << nothing
            << bytes::sjis(QStringLiteral("●A\r\n　b\r\n"));
        QTest::newRow("nothing entered, LF only, spaces kept")
            << QByteArray("A\n  \nB") << nothing << QByteArray("A\r\n  \r\nB\r\n");
        QTest::newRow("record on a file of one empty line")
            << QByteArray("\r\n") << workedExample() << workedExampleBytes() + "\r\n";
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
        QCOMPARE(folder.read(kRecord),
                 bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　あ\r\nい\r\n\r\nう\r\n")));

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
        QCOMPARE(written.status, textfile::WriteResult::ReadFailed);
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
        QTest::newRow("the person's file") << "101  A"
                                           << "data/hito2/101" << true;
        QTest::newRow("another person's file") << "102  B"
                                               << "data/hito2/101" << false;
        QTest::newRow("hand-written line") << "メモ  x"
                                           << "data/hito2/メモ " << true;
        QTest::newRow("slash names no file") << "a/b  x"
                                             << "data/hito2/a/b" << false;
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

    void parseRecordDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date"); // invalid: not a date
        QTest::newRow("plain") << "2001/03/02" << QDate(2001, 3, 2);
        QTest::newRow("leap day") << "2000/02/29" << QDate(2000, 2, 29);
        QTest::newRow("year end") << "1999/12/31" << QDate(1999, 12, 31);
        QTest::newRow("no leap day in 1900") << "1900/02/29" << QDate();
        QTest::newRow("no leap day in 2001") << "2001/02/29" << QDate();
        QTest::newRow("month 13") << "2001/13/01" << QDate();
        QTest::newRow("month 0") << "2001/00/10" << QDate();
        QTest::newRow("day 0") << "2001/03/00" << QDate();
        QTest::newRow("day 32") << "2001/03/32" << QDate();
        QTest::newRow("hyphens") << "2001-03-02" << QDate();
        QTest::newRow("short fields") << "2001/3/2 " << QDate();
        QTest::newRow("sign in the year") << "+201/03/02" << QDate();
        QTest::newRow("space in the year") << " 201/03/02" << QDate();
        QTest::newRow("sign in the month") << "2001/+3/02" << QDate();
        QTest::newRow("full-width digits") << "２００１/03/02" << QDate();
        QTest::newRow("Arabic-Indic digits") << "٢٠٠١/03/02" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }

    void parseRecordDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const std::optional<QDate> parsed = records::parseRecordDate(text);
        QCOMPARE(parsed.has_value(), date.isValid());
        if (parsed)
            QCOMPARE(*parsed, date);
    }

    void lastContact_data()
    {
        QTest::addColumn<QByteArray>("file"); // null: no file
        QTest::addColumn<bool>("hasLine");
        QTest::addColumn<QDate>("date"); // invalid: no date
        QTest::newRow("header") << bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･10:00\r\n")) << true
                                << QDate(2001, 3, 2);
        QTest::newRow("only the first line counts")
            << bytes::sjis(QStringLiteral("\r\n●　　2001/03/02/金･･･\r\n")) << true << QDate();
        QTest::newRow("other marks, no line end") << QByteArray("ABC2001/02/15") << true << QDate(2001, 2, 15);
        QTest::newRow("30 February") << bytes::sjis(QStringLiteral("●　　2001/02/30/金･･･\r\n")) << true << QDate();
        QTest::newRow("zero bytes") << QByteArray("") << false << QDate();
        QTest::newRow("no file") << QByteArray() << false << QDate();
    }

    void lastContact()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, hasLine);
        QFETCH(QDate, date);
        TempProgramFolder folder;
        putRecord(folder, file);
        const records::LastContact last = records::readLastContact(folder.file(kRecord));
        QCOMPARE(last.hasLine, hasLine);
        QCOMPARE(last.date.has_value(), date.isValid());
        if (last.date)
            QCOMPARE(*last.date, date);
    }

    void recordSummary_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("firstRecord");
        QTest::addColumn<QList<int>>("counts"); // Sunday first
        const QList<int> none{0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("Sunday, Sunday, Wednesday")
            << bytes::sjisLines(
                   {"●　　2001/03/04/日･･･10:00", "　a", "●　　2001/02/25/日･･･", "", "●　　2001/02/21/水･･･"})
            << "●　　2001/03/04/日･･･10:00\r\n　a" << QList<int>{2, 0, 0, 1, 0, 0, 0};
        QTest::newRow("each day once") << bytes::sjisLines(
            {"●　　2001/03/04/日", "●　　2001/03/05/月", "●　　2001/03/06/火", "●　　2001/03/07/水",
             "●　　2001/03/08/木", "●　　2001/03/09/金", "●　　2001/03/10/土･･･"})
                                       << "●　　2001/03/04/日" << QList<int>{1, 1, 1, 1, 1, 1, 1};
        QTest::newRow("exactly 15 characters")
            << bytes::sjisLines({"●　　2001/03/10/土"}) << "●　　2001/03/10/土" << QList<int>{0, 0, 0, 0, 0, 0, 1};
        QTest::newRow("14 characters") << bytes::sjisLines({"●　　2001/03/10/"}) << "●　　2001/03/10/" << none;
        QTest::newRow("no weekday character") << bytes::sjisLines({"●　　2001/03/10/x土･･･", "●　　2001/03/10/曜･･･"})
                                              << "●　　2001/03/10/x土･･･" << none;
        QTest::newRow("no header line")
            << bytes::sjisLines({"　　　2001/03/04/日･･･", " ●　2001/03/04/日･･･", "○　　2001/03/04/日･･･",
                                 "　日日日日日日日日日日日日日日日"})
            << "　　　2001/03/04/日･･･\r\n ●　2001/03/04/日･･･\r\n○　　2001/03/04/日･･･\r\n　日日日日日日日日日日日日日日日"
            << none;
        QTest::newRow("three records, empty line left out")
            << bytes::sjis(QStringLiteral("●A\r\n　a\r\n\r\n　目標―g\r\n●B\r\n　b\r\n●C\r\n　c\r\n"))
            << "●A\r\n　a\r\n　目標―g" << none;
        QTest::newRow("mark inside a line does not stop")
            << bytes::sjis(QStringLiteral("●A\r\n　x●y\r\n●B\r\n")) << "●A\r\n　x●y" << none;
        QTest::newRow("empty first line is the start")
            << bytes::sjis(QStringLiteral("\r\n●A\r\n　a\r\n")) << "" << none;
        QTest::newRow("text and spaces before the first header")
            << bytes::sjisLines({"メモ", "  ", "●　　2001/03/05/月･･･"}) << "メモ\r\n  "
            << QList<int>{0, 1, 0, 0, 0, 0, 0};
        QTest::newRow("LF, mixed line ends, no final line end") << bytes::sjis(QStringLiteral(
            "●　　2001/03/05/月･･･10:00\r\n　雑誌\r\n\r\n●　　2001/03/03/土･･･\r\n●　　2001/02/26/月･･･\n　留守"))
                                                                << "●　　2001/03/05/月･･･10:00\r\n　雑誌"
                                                                << QList<int>{0, 2, 0, 0, 0, 0, 1};
        QTest::newRow("invalid bytes") << bytes::hex("81 9C 41 0A 80 0A 0A 81 40 62")
                                       << QStringLiteral("●A\r\n") + QChar(0xDC80) + QStringLiteral("\r\n　b") << none;
        QTest::newRow("one empty line") << QByteArray("\r\n") << "" << none;
        QTest::newRow("zero bytes") << QByteArray("") << "" << none;
    }

    void recordSummary()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, firstRecord);
        QFETCH(QList<int>, counts);
        TempProgramFolder folder;
        folder.write(kRecord, file);
        const std::optional<records::RecordSummary> summary = records::CountWeekdays(folder.file(kRecord));
        QVERIFY(summary);
        QCOMPARE(summary->firstRecord, firstRecord);
        QCOMPARE(asList(summary->weekdays.counts), counts);
        QCOMPARE(summary->weekdays.total, std::accumulate(counts.begin(), counts.end(), 0));
    }

    void noSummaryWithoutAReadableFile()
    {
        TempProgramFolder folder;
        QVERIFY(!records::CountWeekdays(folder.file(kRecord)));
        QVERIFY(QDir(folder.path()).mkpath(kRecord));
        QVERIFY(!records::CountWeekdays(folder.file(kRecord)));
    }

    void oneActionReadsAFileOncePerState()
    {
        TempProgramFolder folder;
        folder.write(kRecord, bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　雑誌\r\n")));
        // Each opening of the record file, as the kernel tells it.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(folder.file("data/hito2")).constData(), IN_OPEN) >= 0);
        const auto opened = [&] {
            int count = 0;
            alignas(inotify_event) char buffer[4096];
            for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
                for (char* at = buffer; at < buffer + n;
                     at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
                    count += QByteArray(reinterpret_cast<inotify_event*>(at)->name) == "101" ? 1 : 0;
            return count;
        };

        records::SummaryMemo memo;
        const auto summary = [&] { return **records::countWeekdaysOf({folder.file(kRecord)}, memo).front(); };
        QCOMPARE(summary().firstRecord, QStringLiteral("●　　2001/03/02/金･･･\r\n　雑誌"));
        QCOMPARE(summary().weekdays.total, 1);
        QCOMPARE(opened(), 1);

        // Saved by another program while the action runs: what follows reads it as it is now.
        folder.write(kRecord,
                     bytes::sjis(QStringLiteral("●　　2001/03/09/金･･･\r\n　手紙\r\n●　　2001/03/02/金･･･\r\n")));
        QCOMPARE(summary().weekdays.total, 2);
        QCOMPARE(summary().firstRecord, QStringLiteral("●　　2001/03/09/金･･･\r\n　手紙"));
        QCOMPARE(opened(), 1);
        ::close(watch);
    }

    void filesReadAheadOnSeveralThreadsAreThoseOfOne()
    {
        // Enough files for every thread the read-ahead may take, each different, some missing, one
        // a folder, one named twice; what the memo then holds is what one read of each file gives,
        // and a file kept in its state already is not read again.
        TempProgramFolder folder;
        QStringList paths;
        for (int i = 0; i < 400; ++i) {
            const QString name = QStringLiteral("data/hito2/%1").arg(100 + i);
            paths << folder.file(name);
            if (i % 37 == 5)
                continue; // no such file
            if (i == 11) {
                QVERIFY(QDir(folder.path()).mkpath(name));
                continue;
            }
            QByteArray text;
            for (int visit = 0; visit <= i % 9; ++visit)
                text += bytes::sjis(QStringLiteral("●　　2001/03/%1/%2･･･\r\n　話 %3\r\n")
                                        .arg(2 + visit, 2, 10, QLatin1Char('0'))
                                        .arg(QStringLiteral("日月火水木金土").at((5 + visit) % 7))
                                        .arg(i));
            folder.write(name, text);
        }
        paths << paths.at(7);

        // What the memo holds for a file in its present state is taken as it is.
        records::SummaryMemo memo;
        const QString kept = paths.at(20);
        records::RecordSummary marked;
        marked.firstRecord = QStringLiteral("kept");
        memo.keep(QFile::encodeName(kept), *textfile::FileIdentity::of(kept), marked);
        QCOMPARE((*records::countWeekdaysOf(paths, memo).at(20))->firstRecord, QStringLiteral("kept"));
        memo.drop(QFile::encodeName(kept));

        const auto summaries = records::countWeekdaysOf(paths, memo);
        QCOMPARE(qsizetype(summaries.size()), paths.size());
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const QString& path = paths[i];
            const std::optional<records::RecordSummary> one = records::CountWeekdays(path);
            const std::optional<records::RecordSummary>* many = summaries[size_t(i)];
            QVERIFY2(bool(many) == QFileInfo::exists(path), qPrintable(path));
            if (!many)
                continue;
            QCOMPARE(many, &memo.kept(QFile::encodeName(path))->value); // kept in the memo
            QVERIFY2(bool(*many) == bool(one), qPrintable(path));
            if (!one)
                continue;
            QCOMPARE((*many)->firstRecord, one->firstRecord);
            QCOMPARE((*many)->weekdays.counts, one->weekdays.counts);
            QCOMPARE((*many)->weekdays.total, one->weekdays.total);
            QCOMPARE((*many)->last.date, one->last.date);
        }
    }

    void aLoneCrEndsALine_data()
    {
        // As a bare LF does: at the end of the file, after a talk line, and before a header.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("firstRecord");
        QTest::addColumn<int>("fridays");
        QTest::newRow("a lone CR") << QByteArray("\r") << QString() << 0;
        QTest::newRow("after the talk") << bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　雑誌\r"))
                                        << QStringLiteral("●　　2001/03/02/金･･･\r\n　雑誌") << 1;
        QTest::newRow("after a header") << bytes::sjis(
            QStringLiteral("●　　2001/03/02/金･･･\r\n●　　2001/02/23/金･･･\r"))
                                        << QStringLiteral("●　　2001/03/02/金･･･") << 2;
        QTest::newRow("a header after a lone CR")
            << bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r　雑誌\r●　　2001/02/23/金･･･\r\n"))
            << QStringLiteral("●　　2001/03/02/金･･･\r\n　雑誌") << 2;
    }
    void aLoneCrEndsALine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, firstRecord);
        QFETCH(int, fridays);
        TempProgramFolder folder;
        folder.write(kRecord, bytes);
        const std::optional<records::RecordSummary> summary = records::CountWeekdays(folder.file(kRecord));
        QVERIFY(summary);
        QCOMPARE(summary->firstRecord, firstRecord);
        QCOMPARE(summary->weekdays.counts[5], fridays);
    }
};

REVISIT_TEST(TestRecordFile)
#include "tst_RecordFile.moc"
