#include "export/ExportText.h"

#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"

#include <QDir>
#include <QTest>

class TestExportText : public QObject {
    Q_OBJECT
private slots:
    void singlePerson_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("file"); // empty: no record file
        QTest::addColumn<QString>("expected");
        const QByteArray record = bytes::sjis(QStringLiteral(
            "●　　2001/03/02/金･･･10:00-11:00\r\n　目標―研究\r\n　雑誌\r\n\r\n　予定―１週間以内に行く\r\n"
            "●　　2001/02/23/金･･･\r\n 目標は空白ひとつなら残る\r\n"));
        const QString kept = QStringLiteral("●　　2001/03/02/金･･･10:00-11:00\r\n　雑誌\r\n●　　2001/02/23/金･･･\r\n"
                                            " 目標は空白ひとつなら残る");
        QTest::newRow("active person") << "101  田中" << record << QStringLiteral("田中 の記録\r\n\r\n") + kept;
        QTest::newRow("temporarily deleted person")
            << "-101  田中" << record << QStringLiteral("田中 の記録\r\n\r\n") + kept;
        QTest::newRow("no record file") << "101  田中" << QByteArray() << QStringLiteral("田中 の記録\r\n");
        QTest::newRow("only an empty line") << "101  田中" << QByteArray("\r\n") << QStringLiteral("田中 の記録\r\n");
        QTest::newRow("hand-written line") << "メモ帳  X" << record << QStringLiteral("X の記録\r\n\r\n") + kept;
        QTest::newRow("a line that names no file") << "a/b  X" << record << QStringLiteral("X の記録\r\n");
    }
    void singlePerson()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        TempProgramFolder folder;
        QDir(folder.path()).mkpath(QStringLiteral("data/hito2"));
        if (!file.isEmpty()) {
            folder.write(QStringLiteral("data/hito2/101"), file);
            folder.write(QStringLiteral("data/hito2/メモ帳"), file);
            folder.write(QStringLiteral("data/hito2/a/b"), file);
        }
        QCOMPARE(exporttext::singlePersonText(folder.path(), line), expected);
    }

    void selection_data()
    {
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<bool>("weekday");
        QTest::addColumn<QString>("weekdayBlock");
        QTest::addColumn<QString>("expected"); // "-" for nothing to export
        QTest::newRow("nothing ticked") << QStringList{} << false << QString() << "-";
        QTest::newRow("only an empty weekday block") << QStringList{} << true << QString() << "-";
        QTest::newRow("only an empty category") << QStringList{""} << false << QString() << "";
        QTest::newRow("401 and an empty 404")
            << QStringList{"＜A＞\r\nx", ""} << false << QString() << "＜A＞\r\nx\r\n";
        QTest::newRow("401 and the weekday block") << QStringList{"＜A＞\r\nx"} << true << "＜101  B＞\r\ny"
                                                   << "＜A＞\r\nx\r\n＜101  B＞\r\ny";
        QTest::newRow("category and an empty weekday block") << QStringList{"a"} << true << QString() << "a";
    }
    void selection()
    {
        QFETCH(QStringList, blocks);
        QFETCH(bool, weekday);
        QFETCH(QString, weekdayBlock);
        QFETCH(QString, expected);
        const std::optional<QString> got =
            exporttext::selectionText(blocks, weekday ? std::optional<QString>(weekdayBlock) : std::nullopt);
        QCOMPARE(got.value_or(QStringLiteral("-")), expected);
    }

    void folderChoice_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::newRow("ordinary folder") << "/home/u/出力"
                                         << "/home/u/出力/再訪問.txt";
        QTest::newRow("root folder") << "/"
                                     << "/再訪問.txt";
        QTest::newRow("cancelled") << ""
                                   << "/再訪問.txt";
    }
    void folderChoice()
    {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QCOMPARE(exporttext::exportPathInFolder(folder), QDir::toNativeSeparators(path));
    }
};

REVISIT_TEST(TestExportText)
#include "tst_ExportText.moc"
