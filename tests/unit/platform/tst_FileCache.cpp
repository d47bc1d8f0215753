#include "Bytes.h"
#include "TestRegistry.h"
#include "platform/FileCache.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each way another program or the program itself leaves a file changed.
enum class Change { RewrittenInPlace, TimesOnly, RenamedOver, RemovedAndMadeAgain };

} // namespace

Q_DECLARE_METATYPE(Change)

class TestFileCache : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString file_;
    QByteArray native_;
    textfile::FileCache<QByteArray> cache_;
    int reads_ = 0;

    // The file's bytes through the cache, counting the reads.
    const QByteArray* look()
    {
        return cache_.value(native_, [&] {
            ++reads_;
            return bytes::readFile(file_);
        });
    }

    static void setModified(const QString& path, const QDateTime& when)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    }

private slots:
    void init()
    {
        file_ = dir_.filePath(u"101"_s);
        native_ = QFile::encodeName(file_);
        cache_ = {};
        reads_ = 0;
        QFile::remove(file_);
    }

    void aFileIsReadAgainOnlyWhenItsIdentityChanged_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("rewritten in place, same size") << Change::RewrittenInPlace << QByteArray("zz\r\n");
        QTest::newRow("only its times") << Change::TimesOnly << QByteArray("ab\r\n");
        QTest::newRow("renamed over") << Change::RenamedOver << QByteArray("new\r\n");
        QTest::newRow("removed, made again") << Change::RemovedAndMadeAgain << QByteArray("again\r\n");
    }
    void aFileIsReadAgainOnlyWhenItsIdentityChanged()
    {
        QFETCH(Change, change);
        QFETCH(QByteArray, after);
        bytes::writeFile(file_, "ab\r\n");
        QCOMPARE(*look(), QByteArray("ab\r\n"));
        QCOMPARE(*look(), QByteArray("ab\r\n"));
        QCOMPARE(reads_, 1);

        // The clock of a file system moves in ticks: a change within one is told by a time set apart.
        const QDateTime later = QDateTime::currentDateTime().addSecs(5);
        switch (change) {
        case Change::RewrittenInPlace: {
            QFile inPlace(file_);
            QVERIFY(inPlace.open(QIODevice::ReadWrite));
            QCOMPARE(inPlace.write(after), after.size());
            inPlace.close();
            setModified(file_, later);
            break;
        }
        case Change::TimesOnly: setModified(file_, later); break;
        case Change::RenamedOver: {
            const QString other = dir_.filePath(u"other"_s);
            bytes::writeFile(other, after);
            QVERIFY(std::rename(QFile::encodeName(other).constData(), native_.constData()) == 0);
            break;
        }
        case Change::RemovedAndMadeAgain:
            QVERIFY(QFile::remove(file_));
            QCOMPARE(look(), nullptr);
            QCOMPARE(cache_.kept(native_), nullptr);
            bytes::writeFile(file_, after);
            break;
        }
        QCOMPARE(*look(), after);
        QCOMPARE(reads_, 2);
        QCOMPARE(*look(), after);
        QCOMPARE(reads_, 2);
    }

    void aFileChangedWhileItIsReadIsReadAgain()
    {
        bytes::writeFile(file_, "old\r\n");
        const QByteArray* first = cache_.value(native_, [&] {
            ++reads_;
            const QByteArray read = bytes::readFile(file_);
            bytes::writeFile(file_, "newer\r\n"); // another program saves right after the read
            return read;
        });
        QCOMPARE(*first, QByteArray("old\r\n"));
        QCOMPARE(*look(), QByteArray("newer\r\n"));
        QCOMPARE(reads_, 2);
    }

    void whatIsReadElsewhereCountsForTheIdentityItWasReadAt()
    {
        bytes::writeFile(file_, "ab\r\n");
        const textfile::FileIdentity before = *textfile::FileIdentity::ofNative(native_);
        cache_.keep(native_, before, "read on another thread");
        QCOMPARE(*look(), QByteArray("read on another thread"));
        QCOMPARE(reads_, 0);

        setModified(file_, QDateTime::currentDateTime().addSecs(5));
        QCOMPARE(cache_.find(native_, *textfile::FileIdentity::ofNative(native_)), nullptr);
        QCOMPARE(cache_.kept(native_)->value, QByteArray("read on another thread")); // until it is read again
        QCOMPARE(*look(), QByteArray("ab\r\n"));
        QCOMPARE(reads_, 1);
    }

    void dropUnlessKeepsOnlyThePathsAskedFor()
    {
        const textfile::FileIdentity identity;
        for (const QByteArray& path : {QByteArray("a"), QByteArray("b\xff"), QByteArray("c")})
            cache_.keep(path, identity, path);
        cache_.dropUnless([](const QByteArray& path) { return path != "b\xff"; });
        QVERIFY(cache_.kept("a") && cache_.kept("c"));
        QCOMPARE(cache_.kept("b\xff"), nullptr);
        QVERIFY(cache_.drop("a"));
        QVERIFY(!cache_.drop("a"));
    }
};

REVISIT_TEST(TestFileCache)
#include "tst_FileCache.moc"
