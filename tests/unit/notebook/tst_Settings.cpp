#include "notebook/Settings.h"

#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"

#include <QTest>

Q_DECLARE_METATYPE(SettingsValues)

namespace {
SettingsValues values(qint16 i110, qint16 i111, qint16 i112, const QString& s113, qint16 i104, qint16 i105)
{
    SettingsValues v;
    v.i110 = i110;
    v.i111 = i111;
    v.i112 = i112;
    v.s113 = s113;
    v.i104 = i104;
    v.i105 = i105;
    return v;
}

const QString kFile = QStringLiteral("kelo設定.ini");
} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void savesTheTwelveLinesByteForByte()
    {
        TempProgramFolder folder;
        const SettingsValues v = values(10, 9, 14, QStringLiteral(" C:\\再訪問.txt"), -120, 32767);
        QVERIFY(settings::SaveSettings(folder.path(), v).ok());
        QCOMPARE(folder.read(kFile),
                 bytes::sjis(QStringLiteral("[記録①文字大]\r\ni110= 10 \r\n[記録②文字大]\r\ni111= 9 \r\n"
                                            "[記録③文字大]\r\ni112= 14 \r\n[出力フルパス]\r\ns113= C:\\再訪問.txt\r\n"
                                            "[表示位置Ｘ]\r\ni104=-120 \r\n[表示位置Ｙ]\r\ni105= 32767 \r\n")));
        // The labels in their code page bytes: ① is 0x8740, Ｘ 0x8277.
        QVERIFY(folder.read(kFile).startsWith(bytes::hex("5B 8B 4C 98 5E 87 40 95 B6 8E 9A 91 E5 5D 0D 0A")));
        QVERIFY(folder.read(kFile).contains(bytes::hex("5B 95 5C 8E A6 88 CA 92 75 82 77 5D 0D 0A")));
    }

    void missingFileIsWrittenWithCurrentValuesThenRead()
    {
        TempProgramFolder folder;
        SettingsValues v;
        settings::LoadSettings(folder.path(), v);
        QCOMPARE(v, SettingsValues());
        QCOMPARE(folder.read(kFile),
                 bytes::sjis(QStringLiteral("[記録①文字大]\r\ni110= 0 \r\n[記録②文字大]\r\ni111= 0 \r\n"
                                            "[記録③文字大]\r\ni112= 0 \r\n[出力フルパス]\r\ns113=\r\n"
                                            "[表示位置Ｘ]\r\ni104= 0 \r\n[表示位置Ｙ]\r\ni105= 0 \r\n")));
    }

    void parsing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<SettingsValues>("expected");

        QTest::newRow("only i112") << bytes::hex("69 31 31 32 3D 31 34") << values(0, 0, 14, {}, 0, 0);
        QTest::newRow("half to even") << QByteArray("i110=12.5\r\ni111=13.5\r\ni112= -2.5x\r\n")
                                      << values(12, 14, -2, {}, 0, 0);
        QTest::newRow("no digits gives 0") << QByteArray("i110=7\r\ni110=abc\r\n") << values(0, 0, 0, {}, 0, 0);
        QTest::newRow("leading number then garbage") << QByteArray("i104=  15 twips\r\n") << values(0, 0, 0, {}, 15, 0);
        QTest::newRow("last occurrence wins, any order")
            << QByteArray("i105=3\r\ni110=5\r\ni105= 4 \r\n") << values(5, 0, 0, {}, 0, 4);
        QTest::newRow("labels, blanks and garbage ignored")
            << QByteArray("\r\n[i110=99]\r\ngarbage\r\nI110=8\r\ni11=3\r\n\r\ni111= 11 \r\n[x]\r\n")
            << values(0, 11, 0, {}, 0, 0);
        QTest::newRow("s113 kept exactly") << bytes::sjis(QStringLiteral("s113= C:\\ﾃﾞｽｸ\\再訪問.txt  \r\n"))
                                           << values(0, 0, 0, QStringLiteral(" C:\\ﾃﾞｽｸ\\再訪問.txt  "), 0, 0);
        QTest::newRow("s113 keeps invalid bytes")
            << bytes::hex("73 31 31 33 3D 41 80 42 FF 0D 0A")
            << values(0, 0, 0, QString(QLatin1Char('A')) + QChar(0xDC80) + QLatin1Char('B') + QChar(0xDCFF), 0, 0);
        QTest::newRow("huge number ends the reading")
            << QByteArray("i110=11\r\ni111=99999999999999999999\r\ni112=12\r\n") << values(11, 0, 0, {}, 0, 0);
        QTest::newRow("range ends") << QByteArray("i104=-32768\r\ni105=32767\r\ni110=32767.5\r\ni111=5\r\n")
                                    << values(0, 0, 0, {}, -32768, 32767);
        QTest::newRow("empty i105 ends the reading")
            << QByteArray("i110=6\r\ni105=\r\ni111=7\r\n") << values(6, 0, 0, {}, 0, 0);
        QTest::newRow("i105 must be a whole number")
            << QByteArray("i105=12px\r\ni110=6\r\n") << values(0, 0, 0, {}, 0, 0);
        QTest::newRow("i105 with spaces and a half") << QByteArray("i105=  2.5  \r\n") << values(0, 0, 0, {}, 0, 2);
        QTest::newRow("exponents, with e or d")
            << QByteArray("i110=1e2\r\ni111=2D1\r\ni112=1.5E+1\r\ni105=4d-1\r\n") << values(100, 20, 15, {}, 0, 0);
        QTest::newRow("an exponent without digits is no part of it")
            << QByteArray("i110=3e\r\ni111=4e+x\r\ni112=5d-\r\n") << values(3, 4, 5, {}, 0, 0);
        QTest::newRow("fractions without one side")
            << QByteArray("i110=.6\r\ni111=7.\r\ni112=-.6\r\ni104=+8.\r\n") << values(1, 7, -1, {}, 8, 0);
        QTest::newRow("a sign or a point alone, full-width digits: no number")
            << QByteArray("i110=7\r\ni110=+\r\ni111=8\r\ni111=.\r\ni112=9\r\ni112=-.e1\r\n")
                   + bytes::sjis(QStringLiteral("i104=１２\r\n"))
            << values(0, 0, 0, {}, 0, 0);
        QTest::newRow("i105 with an exponent without digits ends the reading")
            << QByteArray("i105=1e\r\ni110=6\r\n") << values(0, 0, 0, {}, 0, 0);
        QTest::newRow("bare LF and no final line end") << QByteArray("i110=7\ni111=8") << values(7, 8, 0, {}, 0, 0);
    }

    void parsing()
    {
        QFETCH(QByteArray, file);
        QFETCH(SettingsValues, expected);
        TempProgramFolder folder;
        folder.write(kFile, file);
        SettingsValues v;
        settings::LoadSettings(folder.path(), v);
        QCOMPARE(v, expected);
        QCOMPARE(folder.read(kFile), file); // reading never rewrites an existing file
    }

    void invalidBytesInThePathSurviveARewrite()
    {
        TempProgramFolder folder;
        const QByteArray original = bytes::hex("73 31 31 33 3D 43 3A 5C 81 20 82 A0 0D 0A");
        folder.write(kFile, original);
        SettingsValues v;
        settings::LoadSettings(folder.path(), v);
        QVERIFY(settings::SaveSettings(folder.path(), v).ok());
        QVERIFY(folder.read(kFile).contains(original));
    }
};

REVISIT_TEST(TestSettings)
#include "tst_Settings.moc"
