#include "search/SearchIndex.h"
#include "search/SearchText.h"

#include "platform/Cp932.h"

#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"

#include <QTest>

namespace {

// 101 with three records (the middle one holding an empty line), 102 temporarily deleted with
// one, 103 freed with a file left behind, 104 without a file.
void writeFixture(const TempProgramFolder& folder)
{
    folder.write("data/hito.kelo",
                 bytes::sjisLines({QStringLiteral("101  3-1　田中　花子"), QStringLiteral("-102  5-2　青木　一郎"),
                                   QStringLiteral("*103  消えた　庭師"), QStringLiteral("104  7-4　ｻﾄｳ")}));
    folder.write("data/hito2/101",
                 bytes::sjisLines({QStringLiteral("●　　2001/02/23/金･･･10:00-11:00"), QStringLiteral("　庭の花の話"),
                                   QStringLiteral("　目標―研究"), QStringLiteral("●　　2001/02/16/金･･･13:00-14:00"),
                                   QStringLiteral("　ＭＡＹ号の雑誌を配布"), QString(),
                                   QStringLiteral("　でんわで話した"), QStringLiteral("●　　2001/02/09/金･･･"),
                                   QStringLiteral("　お孫さんの話"), QStringLiteral("　予定―庭を見せてもらう")}));
    folder.write("data/hito2/102",
                 bytes::sjisLines({QStringLiteral("●　　2001/01/05/金･･･"), QStringLiteral("　ﾃﾞﾝﾜ番号を聞いた")}));
    folder.write("data/hito2/103",
                 bytes::sjisLines({QStringLiteral("●　　2000/12/01/金･･･"), QStringLiteral("　庭師の話")}));
}

// Each hit as "person line|date|shown line".
QStringList describe(search::SearchIndex& index, const QString& query)
{
    const QStringList words = search::queryWords(query);
    QStringList rows;
    for (const search::SearchIndex::Hit& hit : index.find(words))
        rows << index.personLine(hit.person) + QLatin1Char('|') + index.dateText(hit) + QLatin1Char('|')
                    + index.shownLine(hit, words, 200).text;
    return rows;
}

} // namespace

class TestSearchIndex : public QObject {
    Q_OBJECT
private slots:
    void findsAsTheReaderExpects_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("rows");
        const QString tanaka = QStringLiteral("101  3-1　田中　花子");
        const QString aoki = QStringLiteral("-102  5-2　青木　一郎");
        QTest::newRow("empty query shows nothing") << QString() << QStringList();
        QTest::newRow("newest first within the person")
            << QStringLiteral("庭")
            << QStringList{tanaka + QStringLiteral("|2001/02/23|　庭の花の話"),
                           tanaka + QStringLiteral("|2001/02/09|　予定―庭を見せてもらう")};
        QTest::newRow("half-width letters find full-width ones")
            << QStringLiteral("may") << QStringList{tanaka + QStringLiteral("|2001/02/16|　ＭＡＹ号の雑誌を配布")};
        QTest::newRow("hiragana finds half-width katakana of a deleted person")
            << QStringLiteral("でんわ")
            << QStringList{aoki + QStringLiteral("|2001/01/05|　ﾃﾞﾝﾜ番号を聞いた"),
                           tanaka + QStringLiteral("|2001/02/16|　でんわで話した")};
        QTest::newRow("all words within one record")
            << QStringLiteral("話 研究") << QStringList{tanaka + QStringLiteral("|2001/02/23|　庭の花の話")};
        QTest::newRow("words in two records of one person are no hit") << QStringLiteral("研究 孫") << QStringList();
        QTest::newRow("person line by name, spaces ignored")
            << QStringLiteral("田中花子") << QStringList{tanaka + QStringLiteral("||") + tanaka};
        QTest::newRow("person line by area and number")
            << QStringLiteral("5-2 102") << QStringList{aoki + QStringLiteral("||") + aoki};
        QTest::newRow("katakana name by hiragana")
            << QStringLiteral("さとう") << QStringList{QStringLiteral("104  7-4　ｻﾄｳ||104  7-4　ｻﾄｳ")};
        QTest::newRow("a freed number is never searched") << QStringLiteral("庭師") << QStringList();
        QTest::newRow("a header's time slot")
            << QStringLiteral("13:00")
            << QStringList{tanaka + QStringLiteral("|2001/02/16|●　　2001/02/16/金･･･13:00-14:00")};
    }
    void findsAsTheReaderExpects()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, rows);
        TempProgramFolder folder;
        writeFixture(folder);
        search::SearchIndex index(folder.path());
        QVERIFY(index.refresh());
        QCOMPARE(describe(index, query), rows);
        // Narrowing an earlier query, or asking again, gives the same rows as a fresh search.
        QCOMPARE(describe(index, query), rows);
        search::SearchIndex fresh(folder.path());
        fresh.refresh();
        describe(fresh, query.left(1));
        QCOMPARE(describe(fresh, query), rows);
    }

    void aSearchInPiecesFindsTheSameInTheSameOrder()
    {
        TempProgramFolder folder;
        writeFixture(folder);
        search::SearchIndex whole(folder.path());
        whole.refresh();
        const QStringList words = search::queryWords(QStringLiteral("話"));
        const std::vector<search::SearchIndex::Hit> all = whole.find(words);
        QCOMPARE(all.size(), size_t(3));
        search::SearchIndex pieces(folder.path());
        pieces.refresh();
        QVERIFY(!pieces.start(words));
        int turns = 0;
        for (bool done = false; !done; ++turns) {
            done = pieces.proceed(1);
            // What is found so far stays where it is.
            QVERIFY(pieces.hits().size() <= all.size());
            QVERIFY(std::equal(pieces.hits().begin(), pieces.hits().end(), all.begin()));
        }
        QVERIFY(turns > 1);
        QVERIFY(!pieces.searching());
        QVERIFY(pieces.hits() == all);
        QVERIFY(pieces.start(words)); // known now
        QVERIFY(pieces.hits() == all);
    }

    void marksTheMatchesOnTheOriginalText()
    {
        TempProgramFolder folder;
        writeFixture(folder);
        search::SearchIndex index(folder.path());
        index.refresh();
        const QStringList words = search::queryWords(QStringLiteral("ﾃﾞﾝﾜ"));
        const search::SearchIndex::Hit hit = index.find(words).at(0); // the lists' order: 102 first
        const search::SearchIndex::Shown shown = index.shownLine(hit, words, 200);
        QCOMPARE(shown.text, QStringLiteral("　ﾃﾞﾝﾜ番号を聞いた"));
        QCOMPARE(shown.marks.size(), 1);
        QCOMPARE(shown.marks[0].start, 1);
        QCOMPARE(shown.marks[0].end, 5);
    }

    void theCaretLineIsTheEditorsLine()
    {
        // The editor leaves empty lines out: the line after one is a line higher there.
        TempProgramFolder folder;
        writeFixture(folder);
        search::SearchIndex index(folder.path());
        index.refresh();
        const auto lineOf = [&](const QString& query) {
            const QStringList words = search::queryWords(query);
            return index.editorLine(index.find(words).at(0), words);
        };
        QCOMPARE(lineOf(QStringLiteral("目標")), 2);
        QCOMPARE(lineOf(QStringLiteral("でんわで")), 5);
        QCOMPARE(lineOf(QStringLiteral("孫")), 7);
    }

    void recordsOutOfOrderAreShownNewestFirst()
    {
        TempProgramFolder folder;
        folder.write("data/hito.kelo", bytes::sjisLines({QStringLiteral("101  田中")}));
        folder.write("data/hito2/101",
                     bytes::sjisLines({QStringLiteral("●　　2001/02/09/金･･･"), QStringLiteral("　庭一"),
                                       QStringLiteral("●　　2001/02/23/金･･･"), QStringLiteral("　庭二"),
                                       QStringLiteral("●　　日付なし"), QStringLiteral("　庭三")}));
        search::SearchIndex index(folder.path());
        index.refresh();
        QStringList dates;
        for (const QString& row : describe(index, QStringLiteral("庭")))
            dates << row.section(QLatin1Char('|'), 2);
        QCOMPARE(dates, (QStringList{QStringLiteral("　庭二"), QStringLiteral("　庭一"), QStringLiteral("　庭三")}));
    }

    // The date column shows characters 4-13 of the header as the line holds them, never its line end.
    void aShortHeaderShowsWhatItHas()
    {
        TempProgramFolder folder;
        folder.write("data/hito.kelo", bytes::sjisLines({QStringLiteral("101  田中")}));
        folder.write("data/hito2/101", bytes::sjisLines({QStringLiteral("●　　2001/02"), QStringLiteral("　庭一"),
                                                         QStringLiteral("●"), QStringLiteral("　庭二")}));
        search::SearchIndex index(folder.path());
        index.refresh();
        QCOMPARE(describe(index, QStringLiteral("庭")),
                 (QStringList{QStringLiteral("101  田中|2001/02|　庭一"), QStringLiteral("101  田中||　庭二")}));
    }

    void aLoneCrEndsALineAsInTheRecordFile()
    {
        // Records written with lone CRs: each header after one starts a record, as the entry page
        // reads the file, and the editor's line is counted the same way.
        TempProgramFolder folder;
        folder.write("data/hito.kelo", bytes::sjisLines({QStringLiteral("101  田中")}));
        folder.write("data/hito2/101",
                     bytes::sjis(QStringLiteral("　前書き\r\n●　　2001/02/23/金･･･\r　庭一\r"
                                                "●　　2001/02/16/金･･･\r\n　庭二\r●　　2001/02/09/金")));
        search::SearchIndex index(folder.path());
        index.refresh();
        QCOMPARE(describe(index, QStringLiteral("庭")), (QStringList{QStringLiteral("101  田中|2001/02/23|　庭一"),
                                                                     QStringLiteral("101  田中|2001/02/16|　庭二")}));
        QCOMPARE(describe(index, QStringLiteral("2001/02/09")),
                 QStringList{QStringLiteral("101  田中|2001/02/09|●　　2001/02/09/金")});
        const QStringList words = search::queryWords(QStringLiteral("庭二"));
        QCOMPARE(index.editorLine(index.find(words).at(0), words), 4);
    }

    void unreadableBytesAreShownAndMatchedAsTheListsShowThem()
    {
        TempProgramFolder folder;
        folder.write("data/hito.kelo", bytes::sjisLines({QStringLiteral("101  田中")}));
        folder.write("data/hito2/101", bytes::sjis(QStringLiteral("●　　2001/02/09/金･･･\r\n　庭"))
                                           + QByteArray("\x81\x20", 2) + bytes::sjis(QStringLiteral("花\r\n")));
        search::SearchIndex index(folder.path());
        index.refresh();
        const QStringList rows = describe(index, QStringLiteral("庭"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].section(QLatin1Char('|'), 2), QStringLiteral("　庭") + QChar(0xDC81) + QStringLiteral(" 花"));
        QCOMPARE(describe(index, QStringLiteral("庭") + QChar(0xDC81) + QStringLiteral("花")), rows);
    }

    void aLongLineIsCutOnScreenOnly()
    {
        TempProgramFolder folder;
        folder.write("data/hito.kelo", bytes::sjisLines({QStringLiteral("101  田中")}));
        const QString filler(3 * 1000 * 1000, QChar(0x3042)); // あ
        folder.write("data/hito2/101", bytes::sjisLines({QStringLiteral("●　　2001/02/09/金･･･"),
                                                         filler + QStringLiteral("庭") + filler}));
        search::SearchIndex index(folder.path());
        index.refresh();
        const QStringList words = search::queryWords(QStringLiteral("庭"));
        QCOMPARE(index.find(words).size(), size_t(1));
        const search::SearchIndex::Shown shown = index.shownLine(index.find(words).at(0), words, 120);
        QVERIFY(shown.text.size() <= 122);
        QVERIFY(shown.text.startsWith(QChar(0x2026)) && shown.text.endsWith(QChar(0x2026)));
        QCOMPARE(shown.marks.size(), 1);
        QCOMPARE(shown.text.mid(shown.marks[0].start, shown.marks[0].end - shown.marks[0].start), QStringLiteral("庭"));
    }

    void everyCharacterIsFoundInItsOwnRecordOnly()
    {
        // Some three thousand kanji, more than the short codes hold: each record holds a hundred of
        // them, and each is found in its own record and nowhere else.
        QByteArray file;
        QStringList kanji;
        for (int lead = 0x89; lead <= 0x97 && kanji.size() < 3000; ++lead)
            for (int trail = 0x40; trail <= 0xFC && kanji.size() < 3000; ++trail) {
                const QByteArray pair{char(lead), char(trail)};
                const QString decoded = cp932::decode(pair);
                if (decoded.size() == 1 && !decoded.at(0).isSurrogate() && !kanji.contains(decoded)) {
                    if (kanji.size() % 100 == 0)
                        file += (kanji.isEmpty() ? QByteArray() : QByteArray("\r\n"))
                                + bytes::sjis(QStringLiteral("●　　2001/02/09/金･･･\r\n　"));
                    file += pair;
                    kanji << decoded;
                }
            }
        file += "\r\n";
        TempProgramFolder folder;
        folder.write("data/hito.kelo", bytes::sjisLines({QStringLiteral("101  田中")}));
        folder.write("data/hito2/101", file);
        search::SearchIndex index(folder.path());
        index.refresh();
        for (qsizetype k = 0; k < kanji.size(); ++k) {
            const std::vector<search::SearchIndex::Hit>& hits = index.find({search::fold(kanji[k])});
            QCOMPARE(hits.size(), size_t(1));
            QCOMPARE(hits[0].record, int(k / 100));
        }
    }

    void aSearchSharedAmongThreadsFindsWhatOneThreadFinds_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("a frequent character") << QStringLiteral("話");
        QTest::newRow("first and last records") << QStringLiteral("端");
        QTest::newRow("two words in one record") << QStringLiteral("端 話");
        QTest::newRow("person lines and records") << QStringLiteral("人");
        QTest::newRow("one person's word") << QStringLiteral("語37号");
        QTest::newRow("a word in no record") << QStringLiteral("無い");
    }
    void aSearchSharedAmongThreadsFindsWhatOneThreadFinds()
    {
        // Enough records for the search to be shared among threads: every person's first and last
        // records and person line match, so that each split falls between neighbouring hits, and
        // every other file is oldest first.
        QFETCH(QString, query);
        TempProgramFolder folder;
        QStringList registry;
        for (int n = 0; n < 90; ++n) {
            registry << QStringLiteral("%1  人%1").arg(101 + n);
            QStringList lines;
            for (int r = 0; r < 800; ++r) {
                const int day = n % 2 == 0 ? 800 - r : r;
                lines << QStringLiteral("●　　%1/%2/%3/金･･･")
                             .arg(1990 + day / 300)
                             .arg(1 + day / 28 % 12, 2, 10, QLatin1Char('0'))
                             .arg(1 + day % 28, 2, 10, QLatin1Char('0'));
                lines << (r == 0 || r == 799 ? QStringLiteral("　端の話") : QStringLiteral("　前の人と話"));
                if (r == 400)
                    lines << QStringLiteral("　語%1号").arg(n);
            }
            folder.write(QStringLiteral("data/hito2/%1").arg(101 + n), bytes::sjisLines(lines));
        }
        folder.write("data/hito.kelo", bytes::sjisLines(registry));
        const QStringList words = search::queryWords(query);
        search::SearchIndex shared(folder.path());
        shared.refresh();
        const std::vector<search::SearchIndex::Hit> all = shared.find(words);
        // One person a piece: one thread.
        search::SearchIndex single(folder.path());
        single.refresh();
        for (bool done = single.start(words); !done;)
            done = single.proceed(1);
        QVERIFY(single.hits() == all);
    }

    void manyFilesReadTogetherStayWithTheirPeople()
    {
        // Enough files to be read on several threads and in more than one batch: each person's
        // own word is found in that person's file only, and the index stays whole after a change.
        TempProgramFolder folder;
        QStringList registry;
        const auto word = [](int n) { return QStringLiteral("語%1号").arg(n); };
        for (int n = 101; n <= 700; ++n) {
            registry << QStringLiteral("%1  人%1").arg(n);
            folder.write(QStringLiteral("data/hito2/%1").arg(n),
                         bytes::sjisLines({QStringLiteral("●　　2001/02/09/金･･･"), QStringLiteral("　前の話"),
                                           QStringLiteral("●　　2001/02/23/金･･･"), QStringLiteral("　") + word(n)}));
        }
        folder.write("data/hito.kelo", bytes::sjisLines(registry));
        search::SearchIndex index(folder.path());
        index.refresh();
        for (int n = 101; n <= 700; n += 37)
            QCOMPARE(describe(index, word(n)),
                     QStringList{QStringLiteral("%1  人%1|2001/02/23|　%2").arg(n).arg(word(n))});
        QCOMPARE(describe(index, QStringLiteral("前の話")).size(), 600);
        folder.write("data/hito2/650",
                     bytes::sjisLines({QStringLiteral("●　　2001/03/02/金･･･"), QStringLiteral("　別の話")}));
        QVERIFY(index.refresh());
        QCOMPARE(describe(index, word(650)), QStringList());
        QCOMPARE(describe(index, QStringLiteral("別の話")).size(), 1);
        QCOMPARE(describe(index, word(649)).size(), 1);
        QCOMPARE(describe(index, QStringLiteral("前の話")).size(), 599);
    }

    void changedFilesAreReadAfreshAndNothingIsWritten()
    {
        TempProgramFolder folder;
        writeFixture(folder);
        const QMap<QString, QByteArray> before = bytes::snapshot(folder.path());
        search::SearchIndex index(folder.path());
        QVERIFY(index.refresh());
        QVERIFY(!index.refresh());
        QCOMPARE(describe(index, QStringLiteral("新しい")), QStringList());
        const search::SearchIndex::Hit old = index.find(search::queryWords(QStringLiteral("ﾃﾞﾝﾜ"))).at(0);
        QVERIFY(index.unchanged(old));
        QCOMPARE(bytes::snapshot(folder.path()), before);

        folder.write("data/hito2/102",
                     bytes::sjisLines({QStringLiteral("●　　2001/03/02/金･･･"), QStringLiteral("　新しい記録")}));
        QVERIFY(!index.unchanged(old));
        QVERIFY(index.refresh());
        QCOMPARE(describe(index, QStringLiteral("新しい")),
                 QStringList{QStringLiteral("-102  5-2　青木　一郎|2001/03/02|　新しい記録")});
        folder.write("data/hito.kelo", bytes::sjisLines({QStringLiteral("101  3-1　田中　花子")}));
        QVERIFY(index.refresh());
        QCOMPARE(describe(index, QStringLiteral("新しい")), QStringList());
    }
};

REVISIT_TEST(TestSearchIndex)
#include "tst_SearchIndex.moc"
