#include "registry/PersonRegistry.h"

#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"

#include <QDir>
#include <QTest>

Q_DECLARE_METATYPE(registry::LineAction)

namespace {

const QString kRegistry = QStringLiteral("data/hito.kelo");

// A null QByteArray stands for "no file at all".
void putRegistry(const TempProgramFolder& folder, const QByteArray& content)
{
    if (!content.isNull())
        folder.write(kRegistry, content);
}

// A folder in the file's place exists but cannot be read as a file.
void makeUnreadableRegistry(const TempProgramFolder& folder)
{
    QVERIFY(QDir(folder.path()).mkpath(kRegistry));
}

} // namespace

class TestPersonRegistry : public QObject {
    Q_OBJECT
private slots:
    void sorting_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("double-byte names before single-byte")
            << QStringList{"101  田中", "102  青木", "103  Abe"} << QStringList{"102  青木", "101  田中", "103  Abe"};
        QTest::newRow("half-width katakana after ASCII")
            << QStringList{"101  ｱｲ", "102  Zed"} << QStringList{"102  Zed", "101  ｱｲ"};
        QTest::newRow("only characters 6-10 count, ties keep file order")
            << QStringList{"102  あいうえおB", "101  あいうえおA", "103  あいうえお", "104  ああ"}
            << QStringList{"104  ああ", "102  あいうえおB", "101  あいうえおA", "103  あいうえお"};
        QTest::newRow("a short name does not compare past its end")
            << QStringList{"103  ab", "102  a", "101  aa"} << QStringList{"101  aa", "103  ab", "102  a"};
        QTest::newRow("a longer name does not precede past the shorter one's end")
            << QStringList{"102  a", "101  a田"} << QStringList{"102  a", "101  a田"};
        QTest::newRow("short line in the middle waits for the front")
            << QStringList{"101  b", "", "102  a"} << QStringList{"102  a", "101  b", ""};
        QTest::newRow("short line at the front goes first")
            << QStringList{"", "102  b", "101  a", "103  田"} << QStringList{"", "103  田", "101  a", "102  b"};
        QTest::newRow("short line leaves after the lines before it")
            << QStringList{"102  c", "103", "101  a", "104  b"} << QStringList{"101  a", "104  b", "102  c", "103"};
        QTest::newRow("marked lines compare their own characters")
            << QStringList{"101  Abe", "-102  Cat", "*103  Bee"} << QStringList{"*103  Bee", "-102  Cat", "101  Abe"};
        QTest::newRow("nothing") << QStringList{} << QStringList{};
    }

    void sorting()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        QCOMPARE(registry::SortPersonList(lines), expected);
    }

    void loading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("personLines");
        QTest::addColumn<QStringList>("sorted");
        QTest::addColumn<QStringList>("personList");
        QTest::addColumn<QStringList>("deletionList");

        QTest::newRow("missing file") << QByteArray() << QStringList{} << QStringList{} << QStringList{}
                                      << QStringList{};
        QTest::newRow("zero-byte file") << QByteArray("") << QStringList{} << QStringList{} << QStringList{}
                                        << QStringList{};
        QTest::newRow("every kind of line")
            << bytes::sjis(QStringLiteral("103  Abe\r\n*101  Old\r\n\r\n-102  青木\r\n104  田中\r\n"))
            << QStringList{"103  Abe", "*101  Old", "", "-102  青木", "104  田中"}
            << QStringList{"104  田中", "-102  青木", "*101  Old", "103  Abe", ""}
            << QStringList{"104  田中", "103  Abe", ""} << QStringList{"104  田中", "-102  青木", "103  Abe", ""};
        QTest::newRow("only free numbers") << QByteArray("*101  A\r\n*102  B\r\n") << QStringList{"*101  A", "*102  B"}
                                           << QStringList{"*101  A", "*102  B"} << QStringList{} << QStringList{};
        QTest::newRow("LF only, no final line end, invalid bytes")
            << bytes::hex("31 30 31 20 20 80 0A 31 30 32 20 20 41")
            << QStringList{QStringLiteral("101  ") + QChar(0xDC80), "102  A"}
            << QStringList{"102  A", QStringLiteral("101  ") + QChar(0xDC80)}
            << QStringList{"102  A", QStringLiteral("101  ") + QChar(0xDC80)}
            << QStringList{"102  A", QStringLiteral("101  ") + QChar(0xDC80)};
    }

    void loading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, personLines);
        QFETCH(QStringList, sorted);
        QFETCH(QStringList, personList);
        QFETCH(QStringList, deletionList);
        TempProgramFolder folder;
        putRegistry(folder, file);

        const registry::LoadedRegistry loaded = registry::LoadPersonRegistry(folder.path());
        QCOMPARE(loaded.personLines, personLines);
        QCOMPARE(loaded.personLastIndex, qint16(personLines.size() - 1));
        QCOMPARE(loaded.sorted, sorted);
        QCOMPARE(loaded.personList, personList);
        QCOMPARE(loaded.deletionList, deletionList);
        QCOMPARE(folder.exists(kRegistry), !file.isNull()); // loading never writes
        QCOMPARE(folder.read(kRegistry), file);
    }

    void unreadableRegistryLoadsNothing()
    {
        TempProgramFolder folder;
        makeUnreadableRegistry(folder);
        const registry::LoadedRegistry loaded = registry::LoadPersonRegistry(folder.path());
        QVERIFY(loaded.personLines.isEmpty());
        QCOMPARE(loaded.personLastIndex, qint16(-1));
        QVERIFY(loaded.sorted.isEmpty());
        QVERIFY(loaded.personList.isEmpty());
        QVERIFY(loaded.deletionList.isEmpty());
    }

    void nextNumber_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("nextNumber"); // empty: full
        QTest::addColumn<QStringList>("retained");

        QTest::newRow("missing file") << QByteArray() << "101" << QStringList{};
        QTest::newRow("zero-byte file") << QByteArray("") << "101" << QStringList{};
        QTest::newRow("first free number is offered")
            << QByteArray("101  A\r\n*102  B\r\n103  C\r\n") << "102" << QStringList{"101  A", "103  C"};
        QTest::newRow("after the highest")
            << QByteArray("101  A\r\n105  B\r\n") << "106" << QStringList{"101  A", "105  B"};
        QTest::newRow("999 taken, no free number")
            << QByteArray("101  A\r\n999  Z\r\n") << "" << QStringList{"101  A", "999  Z"};
        QTest::newRow("free number after 999") << QByteArray("999  Z\r\n*250  X\r\n") << "250" << QStringList{"999  Z"};
        QTest::newRow("free number before 999, a second one stays")
            << QByteArray("*250  X\r\n999  Z\r\n*300  Y\r\n") << "250" << QStringList{"999  Z", "*300  Y"};
        QTest::newRow("temporarily deleted highest")
            << QByteArray("101  A\r\n-104  X\r\n") << "105" << QStringList{"101  A", "-104  X"};
        QTest::newRow("temporarily deleted 999") << QByteArray("-999  X\r\n") << "" << QStringList{"-999  X"};
        QTest::newRow("lines after the taken free number change nothing")
            << QByteArray("*102  B\r\n500  C\r\n-600  D\r\n") << "102" << QStringList{"500  C", "-600  D"};
        QTest::newRow("free numbers 101 and 999")
            << QByteArray("*101  A\r\n*999  B\r\n") << "101" << QStringList{"*999  B"};
        QTest::newRow("free number 999") << QByteArray("*999  B\r\n") << "999" << QStringList{};
        QTest::newRow("damaged free numbers are kept and ignored")
            << QByteArray("*1x2  A\r\n*100  B\r\n*050  C\r\n*12\r\n*\r\n101  D\r\n") << "102"
            << QStringList{"*1x2  A", "*100  B", "*050  C", "*12", "*", "101  D"};
        QTest::newRow("hand-written lines count by their leading digits")
            << QByteArray("101  A\r\n\r\nnote\r\n500x note\r\n-7b\r\n") << "501"
            << QStringList{"101  A", "note", "500x note", "-7b"};
        QTest::newRow("digits past the third do not count")
            << QByteArray("1234 A\r\n") << "124" << QStringList{"1234 A"};
        QTest::newRow("full-width digits are no number")
            << bytes::sjis(QStringLiteral("５００  A\r\n")) << "101" << QStringList{"５００  A"};
        QTest::newRow("only free numbers") << QByteArray("*103  A\r\n*102  B\r\n") << "103" << QStringList{"*102  B"};
        QTest::newRow("lone CR line ends")
            << QByteArray("101  Tanaka\r102  Suzuki\r") << "103" << QStringList{"101  Tanaka", "102  Suzuki"};
        QTest::newRow("a free number a live person holds is passed over")
            << QByteArray("*102  Old\r\n101  A\r\n102  B\r\n") << "103" << QStringList{"*102  Old", "101  A", "102  B"};
        QTest::newRow("a free number a temporarily deleted person holds is passed over")
            << QByteArray("101  A\r\n*102  Old\r\n-102  B\r\n*104  C\r\n") << "104"
            << QStringList{"101  A", "*102  Old", "-102  B"};
        QTest::newRow("a free number held at 999 leaves the registry full")
            << QByteArray("*999  Old\r\n999  Z\r\n") << "" << QStringList{"*999  Old", "999  Z"};
    }

    void nextNumber()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, nextNumber);
        QFETCH(QStringList, retained);
        TempProgramFolder folder;
        putRegistry(folder, file);

        const registry::RegistrationPlan plan = registry::PrepareRegistrationPage(folder.path());
        QVERIFY(plan.readable);
        QCOMPARE(plan.full, nextNumber.isEmpty());
        QCOMPARE(plan.nextNumber, nextNumber);
        QCOMPARE(plan.retainedLines, retained);
        QCOMPARE(folder.exists(kRegistry), !file.isNull());
        QCOMPARE(folder.read(kRegistry), file);
    }

    void unreadableRegistryAllowsNoRegistration()
    {
        TempProgramFolder folder;
        makeUnreadableRegistry(folder);
        QVERIFY(!registry::PrepareRegistrationPage(folder.path()).readable);
    }

    void registration_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("first person, no data folder")
            << QByteArray() << "田中 一郎" << bytes::sjis(QStringLiteral("101  田中 一郎\r\n"));
        QTest::newRow("free number reused at the end")
            << QByteArray("101  A\r\n*102  B\r\n103  C\r\n") << "D" << QByteArray("101  A\r\n103  C\r\n102  D\r\n");
        QTest::newRow("blank lines dropped, invalid bytes kept")
            << bytes::hex("31 30 31 20 20 41 0D 0A 0D 0A 78 80 FD 0A 0D 0A") << "ﾔﾏﾀﾞ"
            << bytes::hex("31 30 31 20 20 41 0D 0A 78 80 FD 0D 0A 31 30 32 20 20 D4 CF C0 DE 0D 0A");
        QTest::newRow("lone CR line ends") << QByteArray("101  Tanaka\r102  Suzuki\r") << "Sato"
                                           << QByteArray("101  Tanaka\r\n102  Suzuki\r\n103  Sato\r\n");
        QTest::newRow("a second free line of the number just given")
            << QByteArray("101  A\r\n102  D\r\n*102  B\r\n") << "E"
            << QByteArray("101  A\r\n102  D\r\n*102  B\r\n103  E\r\n");
    }

    void registration()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, name);
        QFETCH(QByteArray, after);
        TempProgramFolder folder;
        putRegistry(folder, before);

        const registry::RegistrationPlan plan = registry::PrepareRegistrationPage(folder.path());
        const textfile::WriteResult written =
            registry::registerPerson(folder.path(), plan.retainedLines, plan.nextNumber, name);
        QVERIFY(written.ok());
        QCOMPARE(folder.read(kRegistry), after);
    }

    void registrationSkipsEmptyRetainedLines()
    {
        TempProgramFolder folder;
        QVERIFY(registry::registerPerson(folder.path(), {"101  A", "", "102  B"}, "103", "C").ok());
        QCOMPARE(folder.read(kRegistry), QByteArray("101  A\r\n102  B\r\n103  C\r\n"));
    }

    void nameWithoutCodePageFormIsRefused_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("existing registry") << QByteArray("101  A\r\n");
        QTest::newRow("no data folder") << QByteArray();
    }

    void nameWithoutCodePageFormIsRefused()
    {
        QFETCH(QByteArray, before);
        TempProgramFolder folder;
        putRegistry(folder, before);

        const QString emoji = QStringLiteral("\U0001F600");
        const textfile::WriteResult written =
            registry::registerPerson(folder.path(), {"101  A"}, "102", QStringLiteral("田中") + emoji);
        QCOMPARE(written.status, textfile::WriteResult::Unsavable);
        QCOMPARE(written.unsavable, emoji);
        QCOMPARE(folder.read(kRegistry), before);
        QCOMPARE(folder.exists("data"), !before.isNull());
    }

    void registrationReportsAFailedWrite()
    {
        TempProgramFolder folder;
        folder.write("data", "not a folder");
        const textfile::WriteResult written = registry::registerPerson(folder.path(), {}, "101", "A");
        QCOMPARE(written.status, textfile::WriteResult::IoError);
        QCOMPARE(folder.read("data"), QByteArray("not a folder"));
    }

    void rewriting_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<registry::LineAction>("action");
        QTest::addColumn<QByteArray>("after");

        using registry::LineAction;
        QTest::newRow("temporary deletion") << QByteArray("101  A\r\n102  B\r\n") << "102  B"
                                            << LineAction::TemporaryDeletion << QByteArray("101  A\r\n-102  B\r\n");
        QTest::newRow("complete deletion of an active person")
            << QByteArray("101  A\r\n102  B\r\n") << "101  A" << LineAction::CompleteDeletion
            << QByteArray("*101  A\r\n102  B\r\n");
        QTest::newRow("complete deletion of a temporarily deleted person")
            << QByteArray("-101  A\r\n102  B\r\n") << "-101  A" << LineAction::CompleteDeletion
            << QByteArray("*101  A\r\n102  B\r\n");
        QTest::newRow("re-registration") << QByteArray("-101  A\r\n102  B\r\n") << "-101  A"
                                         << LineAction::ReRegistration << QByteArray("101  A\r\n102  B\r\n");
        QTest::newRow("every equal line, no partial match")
            << QByteArray("101  A\r\n101  AB\r\n101  A\r\n") << "101  A" << LineAction::TemporaryDeletion
            << QByteArray("-101  A\r\n101  AB\r\n-101  A\r\n");
        QTest::newRow("untouched lines come back byte for byte")
            << bytes::hex("31 30 31 20 20 80 FD 0A 0D 0A 31 30 32 20 20 42") << "102  B"
            << LineAction::TemporaryDeletion
            << bytes::hex("31 30 31 20 20 80 FD 0D 0A 0D 0A 2D 31 30 32 20 20 42 0D 0A");
        QTest::newRow("selected line with invalid bytes")
            << bytes::hex("31 30 31 20 20 41 80 0D 0A") << QStringLiteral("101  A") + QChar(0xDC80)
            << LineAction::TemporaryDeletion << bytes::hex("2D 31 30 31 20 20 41 80 0D 0A");
        QTest::newRow("double-byte name")
            << bytes::sjis(QStringLiteral("101  田中\r\n")) << "101  田中" << LineAction::CompleteDeletion
            << bytes::sjis(QStringLiteral("*101  田中\r\n"));
        QTest::newRow("no line matches") << QByteArray("101  A\r\n\r\n") << "102  B" << LineAction::CompleteDeletion
                                         << QByteArray("101  A\r\n\r\n");
    }

    void rewriting()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, selected);
        QFETCH(registry::LineAction, action);
        QFETCH(QByteArray, after);
        TempProgramFolder folder;
        putRegistry(folder, before);

        QVERIFY(registry::RewritePersonLine(folder.path(), selected, action).ok());
        QCOMPARE(folder.read(kRegistry), after);
    }

    void rewritingAMissingRegistryWritesNothing()
    {
        TempProgramFolder folder;
        QDir(folder.path()).mkpath("data");
        const textfile::WriteResult written =
            registry::RewritePersonLine(folder.path(), "101  A", registry::LineAction::TemporaryDeletion);
        QCOMPARE(written.status, textfile::WriteResult::ReadFailed);
        QVERIFY(!folder.exists(kRegistry));
    }
};

REVISIT_TEST(TestPersonRegistry)
#include "tst_PersonRegistry.moc"
