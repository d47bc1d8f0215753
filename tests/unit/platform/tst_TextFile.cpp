#include "Bytes.h"
#include "TestRegistry.h"
#include "platform/TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

class TestTextFile : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    const QByteArray oldBytes_ = bytes::hex("8DC4 0D0A 6F 6C 64 0D0A");

    QString path(const QString& relative) const { return dir_->filePath(relative); }

    // Everything below the temporary folder, so stray temporary files show up too.
    QStringList tree() const
    {
        QStringList names;
        QDirIterator it(dir_->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names.append(QDir(dir_->path()).relativeFilePath(it.next()));
        names.sort();
        return names;
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    void cleanup() { dir_.reset(); }

    void forEachLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::newRow("empty") << QByteArray() << QByteArrayList{};
        QTest::newRow("CR LF line") << "a\r\n"_ba << QByteArrayList{"a"};
        QTest::newRow("only CR LF") << "\r\n"_ba << QByteArrayList{""};
        QTest::newRow("only LF") << "\n"_ba << QByteArrayList{""};
        QTest::newRow("empty last line") << "a\r\n\r\n"_ba << QByteArrayList{"a", ""};
        QTest::newRow("no final terminator") << "a\nb"_ba << QByteArrayList{"a", "b"};
        QTest::newRow("empty line between") << "a\n\nb\r\n"_ba << QByteArrayList{"a", "", "b"};
        QTest::newRow("lone CR inside a line") << "a\rb\r\n"_ba << QByteArrayList{"a", "b"};
        QTest::newRow("lone CR at the very end") << "a\r"_ba << QByteArrayList{"a"};
        QTest::newRow("only a lone CR") << "\r"_ba << QByteArrayList{""};
        QTest::newRow("lone CR line ends")
            << "101  Tanaka\r102  Suzuki\r"_ba << QByteArrayList{"101  Tanaka", "102  Suzuki"};
        QTest::newRow("two CRs before LF") << "a\r\r\n"_ba << QByteArrayList{"a", ""};
        QTest::newRow("LF then CR") << "a\n\rb"_ba << QByteArrayList{"a", "", "b"};
        QTest::newRow("lone CRs before a far LF") << "a\rb\rc\r\nd\n"_ba << QByteArrayList{"a", "b", "c", "d"};
        QTest::newRow("CP932 lines") << bytes::hex("8DC4 0D0A 955C 5C 0A 8D")
                                     << QByteArrayList{bytes::hex("8DC4"), bytes::hex("955C 5C"), bytes::hex("8D")};
    }
    void forEachLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArrayList, lines);
        QByteArrayList found;
        textfile::forEachLine(bytes, [&](const char* start, qsizetype length) { found << QByteArray(start, length); });
        QCOMPARE(found, lines);
    }

    void readLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QByteArray("") << QStringList{};
        QTest::newRow("CR LF lines") << bytes::hex("8DC4 964B 0D0A 41 0D0A") << QStringList{u"再訪"_s, u"A"_s};
        QTest::newRow("mixed terminators") << bytes::hex("61 0D 62 0A 63") << QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("first line ends at a lone CR")
            << bytes::hex("8DC4 0D 964B 0D0A") << QStringList{u"再"_s, u"訪"_s};
        QTest::newRow("lead byte before a lone CR")
            << bytes::hex("8D 0D 41") << QStringList{QString(QChar(0xDC8D)), u"A"_s};
        QTest::newRow("trail byte 0x5C") << bytes::hex("955C 0D0A") << QStringList{u"表"_s};
        QTest::newRow("kept raw byte") << bytes::hex("80 41 0D0A") << QStringList{QChar(0xDC80) + u"A"_s};
        QTest::newRow("only an empty line") << bytes::hex("0D0A 41") << QStringList{QString(), u"A"_s};
        QTest::newRow("lead byte before CR LF")
            << bytes::hex("8D 0D0A 41") << QStringList{QString(QChar(0xDC8D)), u"A"_s};
    }
    void readLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        bytes::writeFile(path(u"in.txt"_s), bytes);
        const std::optional<QStringList> read = textfile::readLines(path(u"in.txt"_s));
        QVERIFY(read.has_value());
        QCOMPARE(*read, lines);
        const std::optional<QByteArray> raw = textfile::readBytes(path(u"in.txt"_s));
        QVERIFY(raw.has_value());
        QCOMPARE(raw->toHex(' '), bytes.toHex(' '));
        const std::optional<QString> first = textfile::readFirstLine(path(u"in.txt"_s));
        QCOMPARE(first.has_value(), !lines.isEmpty());
        if (first)
            QCOMPARE(*first, lines.first());
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing file") << u"missing.txt"_s;
        QTest::newRow("missing folder") << u"missing/in.txt"_s;
        QTest::newRow("folder") << u"folder"_s;
        QTest::newRow("below a file") << u"file.txt/in.txt"_s;
    }
    void unreadable()
    {
        QFETCH(QString, relative);
        QVERIFY(QDir(dir_->path()).mkdir(u"folder"_s));
        bytes::writeFile(path(u"file.txt"_s), oldBytes_);
        QVERIFY(!textfile::readLines(path(relative)).has_value());
        QVERIFY(!textfile::readBytes(path(relative)).has_value());
        QVERIFY(!textfile::readFirstLine(path(relative)).has_value());
    }

    void writeBytes_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("new file") << false << bytes::hex("8DC4 0D0A 41 0D0A");
        QTest::newRow("new empty file") << false << QByteArray();
        QTest::newRow("replaces a longer file") << true << bytes::hex("8160");
        QTest::newRow("replaces with nothing") << true << QByteArray();
        QTest::newRow("raw bytes and NUL") << true << bytes::hex("00 80 FF 0D 0A 0A");
    }
    void writeBytes()
    {
        QFETCH(bool, existing);
        QFETCH(QByteArray, bytes);
        const QString target = path(u"out.txt"_s);
        if (existing)
            bytes::writeFile(target, oldBytes_);
        const textfile::WriteResult result = textfile::writeBytes(target, bytes);
        QCOMPARE(result.errorString, QString());
        QCOMPARE(result.status, textfile::WriteResult::Ok);
        QVERIFY(result.ok());
        QCOMPARE(result.path, target);
        const QByteArray written = bytes::readFile(target);
        QVERIFY(!written.isNull());
        QCOMPARE(written.toHex(' '), bytes.toHex(' '));
        QCOMPARE(tree(), QStringList{u"out.txt"_s});
    }

    void writeBytesFails_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("error");
        QTest::newRow("parent folder missing") << u"missing/out.txt"_s << ENOENT;
        QTest::newRow("parent is a file") << u"file.txt/out.txt"_s << ENOTDIR;
        QTest::newRow("target is a folder") << u"folder"_s << EISDIR; // refused, with its cause
    }
    void writeBytesFails()
    {
        QFETCH(QString, relative);
        QFETCH(int, error);
        QVERIFY(QDir(dir_->path()).mkdir(u"folder"_s));
        bytes::writeFile(path(u"file.txt"_s), oldBytes_);
        const textfile::WriteResult result = textfile::writeBytes(path(relative), bytes::hex("41 0D0A"));
        QCOMPARE(result.status, textfile::WriteResult::IoError);
        QVERIFY(!result.ok());
        QVERIFY(!result);
        QCOMPARE(result.path, path(relative));
        QVERIFY(!result.errorString.isEmpty());
        QCOMPARE(result.error, error);
        QCOMPARE(bytes::readFile(path(u"file.txt"_s)).toHex(' '), oldBytes_.toHex(' '));
        QCOMPARE(tree(), (QStringList{u"file.txt"_s, u"folder"_s}));
    }

    void writeLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no lines") << QStringList{} << QByteArray();
        QTest::newRow("one empty line") << QStringList{QString()} << bytes::hex("0D0A");
        QTest::newRow("lines") << QStringList{u"再訪"_s, QString(), u"a"_s}
                               << bytes::hex("8DC4 964B 0D0A 0D0A 61 0D0A");
        QTest::newRow("JIS wave dash") << QStringList{QString(QChar(0x301C))} << bytes::hex("8160 0D0A");
        QTest::newRow("kept raw byte") << QStringList{QChar(0xDC80) + u"A"_s} << bytes::hex("80 41 0D0A");
    }
    void writeLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        const QString target = path(u"out.txt"_s);
        bytes::writeFile(target, oldBytes_);
        const textfile::WriteResult result = textfile::writeLines(target, lines);
        QCOMPARE(result.errorString, QString());
        QVERIFY(result.ok());
        QCOMPARE(bytes::readFile(target).toHex(' '), bytes.toHex(' '));
    }

    void writeTextRefused_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("existing");
        QTest::newRow("existing file") << u"out.txt"_s << true;
        QTest::newRow("missing file") << u"out.txt"_s << false;
        QTest::newRow("parent folder missing") << u"missing/out.txt"_s << false;
    }
    void writeTextRefused()
    {
        QFETCH(QString, relative);
        QFETCH(bool, existing);
        const QString target = path(relative);
        if (existing)
            bytes::writeFile(target, oldBytes_);
        const QStringList before = tree();
        const QString grinning = u"\U0001F600"_s;

        const textfile::WriteResult text = textfile::writeText(target, u"再¥"_s + grinning + u"¥\r\n"_s);
        QCOMPARE(text.status, textfile::WriteResult::Unsavable);
        QCOMPARE(text.path, target);
        QCOMPARE(text.unsavable, u"¥"_s + grinning);

        const textfile::WriteResult lines = textfile::writeLines(target, {u"ok"_s, grinning});
        QCOMPARE(lines.status, textfile::WriteResult::Unsavable);
        QCOMPARE(lines.unsavable, grinning);

        QCOMPARE(tree(), before);
        if (existing)
            QCOMPARE(bytes::readFile(target).toHex(' '), oldBytes_.toHex(' '));
    }
    void firstLineCacheReadsAChangedFileAfresh()
    {
        using Found = textfile::FirstLineCache::Found;
        textfile::FirstLineCache cache;
        const QString file = path(u"101"_s);
        QCOMPARE(cache.firstLine(file).found, Found::Missing);
        bytes::writeFile(file, bytes::hex("8140 61 0D0A 62 0D0A")); // "　a", "b"
        QCOMPARE(cache.firstLine(file).line, u"\u3000a"_s);

        // Edited in place to the same size, as an editor may; the times then differ.
        QFile inPlace(file);
        QVERIFY(inPlace.open(QIODevice::ReadWrite));
        QVERIFY(inPlace.write("zz\r\n") == 4);
        QVERIFY(inPlace.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        inPlace.close();
        QCOMPARE(cache.firstLine(file).line, u"zz"_s);

        // Replaced by another file, as every save of the program does.
        const QString other = path(u"other"_s);
        bytes::writeFile(other, QByteArray("new\r\n"));
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()) == 0);
        QCOMPARE(cache.firstLine(file).line, u"new"_s);

        bytes::writeFile(file, QByteArray());
        QCOMPARE(cache.firstLine(file).found, Found::NoLine);
        QVERIFY(QFile::remove(file) && QDir().mkdir(file));
        QCOMPARE(cache.firstLine(file).found, Found::NoLine); // a folder holds no line
        QVERIFY(QDir().rmdir(file));
        QCOMPARE(cache.firstLine(file).found, Found::Missing);
    }

    void identitiesInOneFolder()
    {
        bytes::writeFile(path(u"101"_s), oldBytes_);
        bytes::writeFile(path(u"102"_s), QByteArray("x"));
        QVERIFY(QDir().mkpath(path(u"sub"_s)));
        bytes::writeFile(path(u"sub/103"_s), QByteArray("y"));
        QList<QByteArray> names{"101", "missing", "sub/103", "", "102", "sub"};
        for (int i = 0; i < 600; ++i) // enough to be shared among threads
            names << (i % 2 ? QByteArray("102") : QByteArray("none"));
        const std::vector<std::optional<textfile::FileIdentity>> found =
            textfile::FileIdentity::inFolder(dir_->path(), names);
        QCOMPARE(found.size(), size_t(names.size()));
        QCOMPARE(found[0], textfile::FileIdentity::of(path(u"101"_s)));
        QCOMPARE(found[0]->size, oldBytes_.size());
        QVERIFY(!found[1]);
        QVERIFY(!found[2]); // only names of the folder itself
        QVERIFY(!found[3]);
        QCOMPARE(found[4], textfile::FileIdentity::of(path(u"102"_s)));
        QVERIFY(found[5] && !found[5]->regularFile);
        for (qsizetype i = 6; i < names.size(); ++i)
            QCOMPARE(found[size_t(i)].has_value(), i % 2 == 1);

        const auto none = textfile::FileIdentity::inFolder(path(u"no folder"_s), {"101"});
        QVERIFY(none.size() == 1 && !none[0]);
    }

    void dataFileThatIsNoPlainFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a file outside") << u"link"_s;
        QTest::newRow("link to nothing") << u"dangling"_s;
        QTest::newRow("folder") << u"folder"_s;
        QTest::newRow("named pipe") << u"fifo"_s;
    }
    void dataFileThatIsNoPlainFileIsRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir outside;
        const QString target = outside.filePath(u"outside.txt"_s);
        bytes::writeFile(target, oldBytes_);
        const QString file = path(u"hito.kelo"_s);
        if (kind == u"link"_s)
            QVERIFY(QFile::link(target, file));
        else if (kind == u"dangling"_s)
            QVERIFY(QFile::link(outside.filePath(u"none"_s), file));
        else if (kind == u"folder"_s)
            QVERIFY(QDir().mkdir(file));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
        const QStringList before = tree();

        const textfile::WriteResult written = textfile::writeText(file, u"新\r\n"_s);
        QCOMPARE(written.status, textfile::WriteResult::IoError);
        QCOMPARE(written.path, file);
        QCOMPARE(tree(), before);
        QCOMPARE(bytes::readFile(target).toHex(' '), oldBytes_.toHex(' '));
        QVERIFY(!QFileInfo::exists(outside.filePath(u"none"_s)));
    }

    void usersOwnChoiceMayBeALink()
    {
        // An export path the user chose may point anywhere: the file it names is written.
        QTemporaryDir outside;
        const QString target = outside.filePath(u"print.txt"_s);
        bytes::writeFile(target, oldBytes_);
        QVERIFY(QFile::link(target, path(u"export.txt"_s)));
        QVERIFY(textfile::writeText(path(u"export.txt"_s), u"新\r\n"_s, textfile::Destination::UsersChoice).ok());
        QCOMPARE(bytes::readFile(target).toHex(' '), bytes::hex("9056 0D0A").toHex(' '));
    }

    void leftoversOfInterruptedSaves()
    {
        const QByteArray whole = "whole copy";
        const QByteArray mark = u".保存中-"_s.toUtf8();
        // Ours: a hidden name, the file's, the mark and six letters or digits. Everything else a
        // person could have named, the old temporaries' "<name>.<six letters or digits>" included.
        const QList<QByteArray> names{"hito.kelo",
                                      ".hito.kelo" + mark + "cJwRyL",
                                      ".hito.kelo" + mark + "A1b2C3",
                                      "101",
                                      ".101" + mark + "Zx9Qw2",
                                      ".102" + mark + "Zx9Qw2",
                                      ".other" + mark + "cJwRyL",
                                      ".hito.kelo" + mark + "cJwRy",
                                      ".hito.kelo" + mark + "cJwRyLx",
                                      ".hito.kelo" + mark + "cJw-yL",
                                      "hito.kelo" + mark + "cJwRyL",
                                      ".hito.kelo.保存中cJwRyL",
                                      "hito.kelo.cJwRyL",
                                      "hito.kelo.backup",
                                      "hito.kelo.bak",
                                      "101.before",
                                      "." + mark + "cJwRyL"};
        for (const QByteArray& name : names)
            bytes::writeFile(path(QFile::decodeName(name)), whole);
        // A name that is no UTF-8 ("メ" in CP932) is a name no own file has.
        const QByteArray cp932Name = QFile::encodeName(dir_->path()) + "/.\x83\x81" + mark + "cJwRyL";
        const int fd = ::open(cp932Name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        QVERIFY(QFile::link(path(u"hito.kelo"_s), path(QFile::decodeName(".hito.kelo" + mark + "LINKED"))));
        QVERIFY(QDir().mkdir(path(QFile::decodeName(".hito.kelo" + mark + "FOLDER"))));
        const QStringList before = tree();

        QStringList removed = textfile::removeSaveLeftovers(dir_->path(), [](const QString& name) {
            return name == u"hito.kelo"_s || name == u"101"_s;
        });
        removed.sort();
        const QStringList gone{path(QFile::decodeName(".101" + mark + "Zx9Qw2")),
                               path(QFile::decodeName(".hito.kelo" + mark + "A1b2C3")),
                               path(QFile::decodeName(".hito.kelo" + mark + "cJwRyL"))};
        QCOMPARE(removed, gone);
        QStringList left = before;
        for (const QString& p : gone)
            left.removeAll(QDir(dir_->path()).relativeFilePath(p));
        QCOMPARE(tree(), left);
        QCOMPARE(::access(cp932Name.constData(), F_OK), 0);
        QCOMPARE(bytes::readFile(path(u"hito.kelo"_s)), whole);
        QCOMPARE(bytes::readFile(path(u"hito.kelo.cJwRyL"_s)), whole);
    }

    void aRewriteGivesWayToAFileChangedSinceItWasRead_data()
    {
        QTest::addColumn<bool>("existed");   // whether there was a file when it was read
        QTest::addColumn<QString>("change"); // what another program did after that
        QTest::newRow("rewritten") << true << "rewrite";
        QTest::newRow("replaced by a rename") << true << "rename";
        QTest::newRow("removed") << true << "remove";
        QTest::newRow("made where there was none") << false << "create";
    }
    void aRewriteGivesWayToAFileChangedSinceItWasRead()
    {
        QFETCH(bool, existed);
        QFETCH(QString, change);
        const QString file = path("hito.kelo");
        if (existed)
            QVERIFY(textfile::writeBytes(file, oldBytes_).ok());
        const textfile::ReadFrom readFrom{textfile::FileIdentity::of(file)};
        QCOMPARE(readFrom.identity.has_value(), existed);
        const QByteArray theirs = "theirs\r\n";
        if (change == u"rewrite") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(theirs), theirs.size());
        } else if (change == u"rename" || change == u"create") {
            bytes::writeFile(path(".theirs.tmp"), theirs);
            QCOMPARE(std::rename(QFile::encodeName(path(".theirs.tmp")).constData(),
                                 QFile::encodeName(file).constData()),
                     0);
        } else {
            QVERIFY(QFile::remove(file));
        }
        const QStringList before = tree();
        const QByteArray left = textfile::readBytes(file).value_or("<none>");

        const textfile::WriteResult result = textfile::writeBytes(file, "ours\r\n", readFrom);
        QCOMPARE(result.status, textfile::WriteResult::ChangedElsewhere);
        QVERIFY(!result.ok());
        QCOMPARE(textfile::readBytes(file).value_or("<none>"), left);
        QCOMPARE(tree(), before);
        // Read again, it goes through.
        QVERIFY(textfile::writeBytes(file, "ours\r\n", textfile::ReadFrom{textfile::FileIdentity::of(file)}).ok());
        QCOMPARE(textfile::readBytes(file), std::optional<QByteArray>("ours\r\n"));
    }

    void aSaveWritesUnderItsOwnTemporaryName()
    {
        // What a save leaves when it is killed before its rename: the start-up knows the name.
        const QByteArray name = textfile::saveTemporaryName("hito.kelo", "Ab12cD");
        QCOMPARE(name, ".hito.kelo" + u".保存中-"_s.toUtf8() + "Ab12cD");
        QCOMPARE(textfile::savedFileOf(name), std::optional<QByteArray>("hito.kelo"));
        QCOMPARE(textfile::savedFileOf("hito.kelo.Ab12cD"), std::nullopt);
        QCOMPARE(textfile::savedFileOf(textfile::saveTemporaryName("", "Ab12cD")), std::nullopt);
    }

    void aSaveKeepsTheFilesPermissions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("owner only") << 0600;
        QTest::newRow("group reads") << 0640;
        QTest::newRow("everybody writes") << 0666;
    }
    void aSaveKeepsTheFilesPermissions()
    {
        QFETCH(int, mode);
        const QString target = path(u"hito.kelo"_s);
        bytes::writeFile(target, oldBytes_);
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);
        QVERIFY(textfile::writeBytes(target, "new\r\n").ok());
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
        QCOMPARE(int(status.st_mode & 07777), mode);
        QCOMPARE(bytes::readFile(target), QByteArray("new\r\n"));
        QCOMPARE(tree(), QStringList{u"hito.kelo"_s});
    }

    void aNewFileGetsWhatTheUmaskLeaves()
    {
        const mode_t mask = ::umask(027);
        const textfile::WriteResult written = textfile::writeBytes(path(u"new.txt"_s), "new\r\n");
        ::umask(mask);
        QVERIFY(written.ok());
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(path(u"new.txt"_s)).constData(), &status), 0);
        QCOMPARE(int(status.st_mode & 07777), 0640);
    }
};

REVISIT_TEST(TestTextFile)

#include "tst_TextFile.moc"
