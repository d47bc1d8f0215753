#include "notebook/Settings.h"

#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kFile = QStringLiteral("kelo設定.ini");

QByteArray ownFile(const QString& folder, const QByteArray& lines)
{
    return bytes::perComputerLines(folder, lines);
}

// A run that started on the folder as it is, with this computer's file in config.
struct Run {
    TempProgramFolder folder;
    QTemporaryDir config;
    QString own = settings::perComputerFile(config.path(), folder.path());
    SettingsValues values;
    SettingsRead read;
    void start() { read = settings::load(folder.path(), own, values); }
};

} // namespace

class TestPerComputerSettings : public QObject {
    Q_OBJECT
private slots:
    void thisComputersValuesWinAndTheNotebooksAreTheFallback()
    {
        Run run;
        run.folder.write(kFile,
                         bytes::settingsLines(" 12 ", " 0 ", " 0 ", QStringLiteral("C:\\共有.txt"), " 600 ", " 300 "));
        bytes::writeFile(run.own, ownFile(run.folder.path(), "i105=-45\ns113=/home/me/\xE5\x87\xBA.txt\n"));
        run.start();
        QCOMPARE(run.values.i110, qint16(12));
        QCOMPARE(run.values.i104, qint16(600)); // none here yet: the notebook's
        QCOMPARE(run.values.i105, qint16(-45));
        QCOMPARE(run.values.s113, QStringLiteral("/home/me/出.txt"));
    }

    void aFileOfAnotherFolderOrOutOfRangeCountsAsNotSet_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("otherFolder");
        QTest::newRow("another folder") << QByteArray("i104=15\n") << true;
        QTest::newRow("out of range") << QByteArray("i104=32768\ni104x=1\nnothing\n") << false;
        QTest::newRow("no number") << QByteArray("i104=x15\n") << false;
    }
    void aFileOfAnotherFolderOrOutOfRangeCountsAsNotSet()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, otherFolder);
        Run run;
        run.folder.write(kFile, QByteArray("i104=600\r\n"));
        bytes::writeFile(run.own,
                         otherFolder ? QByteArray("folder=/elsewhere\n") + bytes : ownFile(run.folder.path(), bytes));
        run.start();
        QCOMPARE(run.values.i104, qint16(600));
    }

    void nothingChangedWritesNothing()
    {
        Run run;
        const QByteArray shared = QByteArray("i110=12\r\nhand-written\r\n");
        run.folder.write(kFile, shared);
        run.start();
        run.values.i111 = 9; // a default filled in, as the start-up does, is no change
        run.read.began = run.values;
        QVERIFY(settings::save(run.folder.path(), run.own, run.values, run.read).isEmpty());
        QCOMPARE(run.folder.read(kFile), shared);
        QVERIFY(!QFileInfo::exists(run.own));
    }

    void positionAndPathGoToThisComputersFileAlone()
    {
        Run run;
        const QByteArray shared =
            bytes::settingsLines(" 10 ", " 9 ", " 9 ", QStringLiteral("C:\\共有.txt"), " 600 ", " 300 ");
        run.folder.write(kFile, shared);
        run.start();
        run.values.i104 = -120;
        run.values.s113 = QStringLiteral("/srv/caf\u00E9 \U0001F600.txt"); // no code page form needed
        QVERIFY(settings::save(run.folder.path(), run.own, run.values, run.read).isEmpty());
        QCOMPARE(run.folder.read(kFile), shared);
        QCOMPARE(bytes::readFile(run.own),
                 ownFile(run.folder.path(), "i104=-120\ns113=/srv/caf\xC3\xA9 \xF0\x9F\x98\x80.txt\n"));

        // The next run takes them, and writes only what it changes over what the file holds.
        Run next;
        next.folder.write(kFile, shared);
        bytes::writeFile(settings::perComputerFile(next.config.path(), next.folder.path()),
                         ownFile(next.folder.path(), "i104=-120\n"));
        next.start();
        QCOMPARE(next.values.i104, qint16(-120));
        next.values.i105 = 45;
        QVERIFY(settings::save(next.folder.path(), next.own, next.values, next.read).isEmpty());
        QCOMPARE(bytes::readFile(next.own), ownFile(next.folder.path(), "i104=-120\ni105=45\n"));
    }

    void aSizeChangeGoesOverTheFileAsItIsNow_data()
    {
        QTest::addColumn<QString>("how"); // how the other computer's change arrives
        QTest::addColumn<QByteArray>("expected");
        const QByteArray theirs =
            bytes::settingsLines(" 10 ", " 14 ", " 8 ", QStringLiteral("D:\\あちら.txt"), " 900 ", " 60 ");
        QTest::newRow("unchanged") << "none"
                                   << bytes::settingsLines(" 12 ", " 0 ", " 0 ", QStringLiteral("C:\\共有.txt"),
                                                           " 600 ", " 300 ");
        QTest::newRow("renamed over it") << "rename"
                                         << bytes::settingsLines(" 12 ", " 14 ", " 8 ",
                                                                 QStringLiteral("D:\\あちら.txt"), " 900 ", " 60 ");
        QTest::newRow("rewritten in place")
            << "inplace"
            << bytes::settingsLines(" 12 ", " 14 ", " 8 ", QStringLiteral("D:\\あちら.txt"), " 900 ", " 60 ");
        QTest::newRow("deleted") << "delete" << bytes::settingsLines(" 12 ", " 0 ", " 0 ", QString(), " 0 ", " 0 ");
    }
    void aSizeChangeGoesOverTheFileAsItIsNow()
    {
        QFETCH(QString, how);
        QFETCH(QByteArray, expected);
        Run run;
        run.folder.write(kFile,
                         bytes::settingsLines(" 0 ", " 0 ", " 0 ", QStringLiteral("C:\\共有.txt"), " 600 ", " 300 "));
        run.start();
        run.values.i110 = 10; // the defaults of the start-up
        run.values.i111 = 9;
        run.values.i112 = 9;
        run.read.began = run.values;

        const QString path = run.folder.file(kFile);
        const QByteArray theirs =
            bytes::settingsLines(" 10 ", " 14 ", " 8 ", QStringLiteral("D:\\あちら.txt"), " 900 ", " 60 ");
        if (how == "rename") {
            run.folder.write(QStringLiteral(".incoming"), theirs);
            QVERIFY(QFile::remove(path) && QFile::rename(run.folder.file(QStringLiteral(".incoming")), path));
        } else if (how == "inplace") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(theirs) == theirs.size());
        } else if (how == "delete") {
            QVERIFY(QFile::remove(path));
        }

        run.values.i110 = 12;
        QVERIFY(settings::save(run.folder.path(), run.own, run.values, run.read).isEmpty());
        QCOMPARE(run.folder.read(kFile), expected);
        QVERIFY(!QFileInfo::exists(run.own));
    }

    void theTextSizeIsReadOnlyAsOneThePageOffers_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("percent");
        QTest::newRow("none") << QByteArray("i104=15\n") << 100;
        QTest::newRow("125") << QByteArray("scale=125\n") << 125;
        QTest::newRow("150 among the others") << QByteArray("i104=15\nscale=150\ns113=/a.txt\n") << 150;
        QTest::newRow("a size not offered") << QByteArray("scale=175\n") << 100;
        QTest::newRow("no number") << QByteArray("scale=large\n") << 100;
        QTest::newRow("a fraction") << QByteArray("scale=125.0\n") << 100;
        QTest::newRow("empty") << QByteArray("scale=\n") << 100;
        QTest::newRow("out of range") << QByteArray("scale=4294967421\n") << 100;
        QTest::newRow("an odd one after a good one") << QByteArray("scale=150\nscale=x\n") << 100;
        QTest::newRow("not UTF-8") << QByteArray("scale=12\xFF\n") << 100;
    }
    void theTextSizeIsReadOnlyAsOneThePageOffers()
    {
        QFETCH(QByteArray, lines);
        QFETCH(int, percent);
        Run run;
        bytes::writeFile(run.own, ownFile(run.folder.path(), lines));
        QCOMPARE(settings::textScale(run.folder.path(), run.own), percent);
    }

    void aTextSizeOfAnotherFoldersFileIsNotThisOnes()
    {
        Run run;
        bytes::writeFile(run.own, "folder=/elsewhere\nscale=150\n");
        QCOMPARE(settings::textScale(run.folder.path(), run.own), 100);
    }

    void theTextSizeGoesInBesideTheOtherValuesOnlyWhenItChanges()
    {
        Run run;
        QVERIFY(settings::saveTextScale(run.folder.path(), run.own, 100).ok()); // as it is without a file
        QVERIFY(!QFileInfo::exists(run.own));

        bytes::writeFile(run.own, ownFile(run.folder.path(), "i104=-120\ns113=/srv/a.txt\n"));
        QVERIFY(settings::saveTextScale(run.folder.path(), run.own, 125).ok());
        const QByteArray chosen = ownFile(run.folder.path(), "i104=-120\ns113=/srv/a.txt\nscale=125\n");
        QCOMPARE(bytes::readFile(run.own), chosen);
        const std::optional<textfile::FileIdentity> written = textfile::FileIdentity::of(run.own);
        QVERIFY(settings::saveTextScale(run.folder.path(), run.own, 125).ok());
        QCOMPARE(textfile::FileIdentity::of(run.own), written);

        // The window's values, saved on close, keep it.
        run.start();
        run.values.i105 = 45;
        QVERIFY(settings::save(run.folder.path(), run.own, run.values, run.read).isEmpty());
        QCOMPARE(bytes::readFile(run.own),
                 ownFile(run.folder.path(), "i104=-120\ni105=45\ns113=/srv/a.txt\nscale=125\n"));

        QVERIFY(settings::saveTextScale(run.folder.path(), run.own, 100).ok()); // back to the desktop's own
        QCOMPARE(bytes::readFile(run.own),
                 ownFile(run.folder.path(), "i104=-120\ni105=45\ns113=/srv/a.txt\nscale=100\n"));
    }

    void theScaleFactorAtStartMultipliesTheUsersOwn_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QByteArray>("environment"); // null: QT_SCALE_FACTOR not set
        QTest::addColumn<QByteArray>("expected");    // null: left as it is
        QTest::newRow("100, none") << 100 << QByteArray() << QByteArray();
        QTest::newRow("100 keeps the user's") << 100 << QByteArray("2") << QByteArray();
        QTest::newRow("100 keeps even an odd one") << 100 << QByteArray("big") << QByteArray();
        QTest::newRow("125, none") << 125 << QByteArray() << QByteArray("1.25");
        QTest::newRow("150, none") << 150 << QByteArray() << QByteArray("1.5");
        QTest::newRow("125 over 2") << 125 << QByteArray("2") << QByteArray("2.5");
        QTest::newRow("150 over 1.5") << 150 << QByteArray("1.5") << QByteArray("2.25");
        QTest::newRow("125 over 1.1") << 125 << QByteArray("1.1") << QByteArray("1.375");
        QTest::newRow("125 over an empty one") << 125 << QByteArray("") << QByteArray("1.25");
        QTest::newRow("125 over no number") << 125 << QByteArray("big") << QByteArray("1.25");
        QTest::newRow("125 over zero") << 125 << QByteArray("0") << QByteArray("1.25");
        QTest::newRow("125 over a negative one") << 125 << QByteArray("-2") << QByteArray("1.25");
        QTest::newRow("125 over infinity") << 125 << QByteArray("inf") << QByteArray("1.25");
    }
    void theScaleFactorAtStartMultipliesTheUsersOwn()
    {
        QFETCH(int, percent);
        QFETCH(QByteArray, environment);
        QFETCH(QByteArray, expected);
        const std::optional<QByteArray> own =
            environment.isNull() ? std::nullopt : std::optional<QByteArray>(environment);
        const std::optional<QByteArray> factor = settings::scaleFactorFor(percent, own);
        QCOMPARE(factor.has_value(), !expected.isNull());
        if (factor)
            QCOMPARE(*factor, expected);
    }
};

REVISIT_TEST(TestPerComputerSettings)
#include "tst_PerComputerSettings.moc"
