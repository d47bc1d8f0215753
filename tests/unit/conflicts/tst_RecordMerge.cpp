#include "conflicts/RecordMerge.h"

#include "Bytes.h"
#include "TestRegistry.h"

#include <QTest>

class RecordMergeTest : public QObject {
    Q_OBJECT
private slots:
    void merges_data()
    {
        QTest::addColumn<QByteArray>("ours");
        QTest::addColumn<QByteArray>("theirs");
        QTest::addColumn<QByteArray>("merged");
        // ●　　2001/03/02/金･･･ in CP932, and the other visits' headers likewise.
        const QByteArray mar2 = bytes::hex("81 9C 81 40 81 40 32 30 30 31 2F 30 33 2F 30 32 2F 8B E0 A5 A5 A5");
        const QByteArray feb23 = bytes::hex("81 9C 81 40 81 40 32 30 30 31 2F 30 32 2F 32 33 2F 8B E0 A5 A5 A5");
        const QByteArray feb16 = bytes::hex("81 9C 81 40 81 40 32 30 30 31 2F 30 32 2F 31 36 2F 8B E0 A5 A5 A5");
        const QByteArray undated = bytes::hex("81 9C 81 40 81 40 82 A0"); // ●　　あ
        const QByteArray talkA = bytes::hex("81 40 82 A0");               // 　あ
        const QByteArray talkB = bytes::hex("81 40 82 A2");               // 　い
        const QByteArray odd = bytes::hex("81 40 FF 80");                 // bytes CP932 cannot read
        const auto lines = [](const QByteArrayList& list) { return list.join("\r\n") + "\r\n"; };

        QTest::newRow("newer of theirs on top")
            << lines({feb23, talkA}) << lines({mar2, talkB, feb23, talkA}) << lines({mar2, talkB, feb23, talkA});
        QTest::newRow("same visit once") << lines({mar2, talkA, feb16, talkA}) << lines({mar2, talkA})
                                         << lines({mar2, talkA, feb16, talkA});
        QTest::newRow("same header, other lines: both")
            << lines({feb23, talkA}) << lines({feb23, talkB}) << lines({feb23, talkA, feb23, talkB});
        QTest::newRow("interleaved by date") << lines({mar2, talkA, feb16, talkA}) << lines({feb23, talkB})
                                             << lines({mar2, talkA, feb23, talkB, feb16, talkA});
        QTest::newRow("undated keeps its place after its own")
            << lines({feb23, talkA}) << lines({undated, talkB, mar2, talkB})
            << lines({feb23, talkA, undated, talkB, mar2, talkB});
        QTest::newRow("lines before the first header stay on top")
            << lines({talkA, feb23, talkA}) << lines({talkB, feb16, talkB})
            << lines({talkA, talkB, feb23, talkA, feb16, talkB});
        QTest::newRow("lines before the first header once")
            << lines({talkA, feb23, talkA}) << lines({talkA, talkB, feb16, talkB})
            << lines({talkA, talkB, feb23, talkA, feb16, talkB});
        QTest::newRow("odd bytes kept, line ends made CR LF, empty lines out")
            << QByteArray(feb23 + "\n" + odd + "\r\r\n") << QByteArray(mar2 + "\r" + odd)
            << lines({mar2, odd, feb23, odd});
        QTest::newRow("theirs empty") << lines({feb23, talkA}) << QByteArray() << lines({feb23, talkA});
        QTest::newRow("ours missing or empty") << QByteArray("\r\n") << lines({feb23, talkA}) << lines({feb23, talkA});
        QTest::newRow("both empty") << QByteArray("\r\n") << QByteArray() << QByteArray("\r\n");
    }
    void merges()
    {
        QFETCH(QByteArray, ours);
        QFETCH(QByteArray, theirs);
        QFETCH(QByteArray, merged);
        QCOMPARE(conflicts::mergeRecords(ours, theirs), merged);
        QCOMPARE(conflicts::mergeRecords(merged, theirs), merged); // the same copy merged again adds nothing
    }
};

REVISIT_TEST(RecordMergeTest)
#include "tst_RecordMerge.moc"
