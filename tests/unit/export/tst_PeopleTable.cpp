#include "Bytes.h"
#include "RealReaders.h"
#include "TestRegistry.h"
#include "export/PeopleTable.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate kToday(2001, 3, 2); // a Friday

// The file as a spreadsheet reads it: Python's csv module, the reader most tools follow,
// decoding UTF-8 with its byte-order mark. Each row as a list of fields.
QList<QStringList> readWithPython(const QString& path)
{
    const std::optional<QByteArray> printed =
        realreaders::runPython(QStringLiteral("import csv, json, sys\n"
                                              "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                              "    json.dump(list(csv.reader(f, strict=True)), sys.stdout)\n"),
                               {path});
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(printed.value_or(QByteArray())).array()) {
        QStringList fields;
        for (const QJsonValue& f : row.toArray())
            fields << f.toString();
        rows << fields;
    }
    return rows;
}

} // namespace

class TestPeopleTable : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!realreaders::python().isEmpty(), "python3 is missing (bash scripts/bootstrap installs it)");
    }

    void everyRegisteredPersonIsOneRow()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        QVERIFY(QDir(folder).mkpath(QStringLiteral("data/hito2")));
        bytes::writeFile(folder + QStringLiteral("/data/hito.kelo"),
                         bytes::sjis(QStringLiteral("101  田中, \"花子\"\r\n-102  青木①～\r\n*103  \r\n104  山本\r\n"))
                             + "105  \x82\xA0\xFF\r\n");
        // Tanaka: a planned visit ahead, then visits of 2001/02/23 (Fri) and 2001/02/16 (Fri), one Tuesday.
        bytes::writeFile(folder + QStringLiteral("/data/hito2/101"),
                         bytes::sjis(QStringLiteral("●　　2001/03/20/火･･･10:00-11:00\r\n　予定の訪問\r\n"
                                                    "●　　2001/03/09/金･･･\r\n　\r\n"
                                                    "●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌\r\n"
                                                    "●　　2001/02/16/金･･･\r\n　\r\n"
                                                    "●　　2001/02/13/火･･･\r\n　\r\n")));
        // Aoki: last met 40 days ago.
        bytes::writeFile(folder + QStringLiteral("/data/hito2/102"),
                         bytes::sjis(QStringLiteral("●　　2001/01/21/日･･･\r\n　初回\r\n")));
        // Yamamoto: a file with no visit yet, undated for the analysis; 105 has no file at all.
        bytes::writeFile(folder + QStringLiteral("/data/hito2/104"), "\r\n");

        const QString path = folder + QStringLiteral("/people.csv");
        bytes::writeFile(path, peopletable::csvBytes(peopletable::peopleRows(folder, kToday), kToday));
        const QList<QStringList> expected{
            {"番号", "名前", "状態", "最後の訪問日", "経過日数", "分類", "よく会える曜日", "訪問数", "次の予定"},
            {"105", QStringLiteral("あ\uFFFD"), "登録中", "", "", "", "", "0", ""},
            {"104", "山本", "登録中", "", "", "１週間以内に会えた人", "", "0", ""},
            {"101", "田中, \"花子\"", "登録中", "2001/02/23", "7", "１週間以内に会えた人", "金", "5", "2001/03/09"},
            {"102", "青木①～", "一時削除", "2001/01/21", "40", "１ヶ月以上会えていない人", "日", "1", ""},
        };
        QCOMPARE(readWithPython(path), expected);
    }

    void fieldsAreQuotedAsSpreadsheetsRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("field"); // as the file holds it
        QTest::newRow("plain") << "山本" << QByteArray("山本");
        QTest::newRow("comma") << "a,b" << QByteArray("\"a,b\"");
        QTest::newRow("quotes") << "\"a\"" << QByteArray("\"\"\"a\"\"\"");
        QTest::newRow("line breaks") << "a\r\nb\nc\rd" << QByteArray("\"a\r\nb\nc\rd\"");
        QTest::newRow("spaces kept") << " a " << QByteArray(" a ");
        QTest::newRow("empty") << "" << QByteArray();
    }
    void fieldsAreQuotedAsSpreadsheetsRead()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, field);
        peopletable::PersonRow row;
        row.number = QStringLiteral("101");
        row.name = name;
        const QByteArray csv = peopletable::csvBytes({row}, kToday);
        const QByteArray header =
            QStringLiteral("番号,名前,状態,最後の訪問日,経過日数,分類,よく会える曜日,訪問数,次の予定\r\n").toUtf8();
        QCOMPARE(csv,
                 "\xEF\xBB\xBF" + header + "101," + field + "," + QStringLiteral("登録中").toUtf8() + ",,,,,0,\r\n");

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("people.csv"));
        bytes::writeFile(path, csv);
        const QList<QStringList> read = readWithPython(path);
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[1].value(1), name);
    }
};

REVISIT_TEST(TestPeopleTable)
#include "tst_PeopleTable.moc"
