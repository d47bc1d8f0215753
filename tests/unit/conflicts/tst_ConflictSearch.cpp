#include "search/SearchIndex.h"
#include "search/SearchResultModel.h"
#include "search/SearchText.h"

#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"

#include <QTest>

namespace {

// Each row as "person|date|line", the person only on the first row of a group, as the window shows them.
QStringList rowsOf(search::SearchIndex& index, const QString& query)
{
    SearchResultModel model(index);
    model.setQuery(query);
    while (!model.proceed()) {
    }
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows << model.index(r, 0).data().toString() + QLatin1Char('|') + model.index(r, 1).data().toString()
                    + QLatin1Char('|') + model.index(r, 2).data().toString();
    return rows;
}

} // namespace

class ConflictSearchTest : public QObject {
    Q_OBJECT
private slots:
    // A conflict copy's visits are found with its person's, each group of them marked as the copy's;
    // the sync engine's temporary is no data and is never searched.
    void findsConflictCopiesMarked()
    {
        TempProgramFolder folder;
        folder.write("data/hito.kelo", bytes::sjisLines({QStringLiteral("101  田中"), QStringLiteral("102  青木")}));
        folder.write("data/hito2/101",
                     bytes::sjisLines({QStringLiteral("●　　2001/02/23/金･･･"), QStringLiteral("　雑誌")}));
        folder.write("data/hito2/102",
                     bytes::sjisLines({QStringLiteral("●　　2001/02/16/金･･･"), QStringLiteral("　雑誌も")}));
        folder.write("data/hito2/101.sync-conflict-20010302-101000-ABCDEFG",
                     bytes::sjisLines({QStringLiteral("●　　2001/03/02/金･･･"), QStringLiteral("　雑誌を配布"),
                                       QStringLiteral("●　　2001/02/23/金･･･"), QStringLiteral("　雑誌")}));
        folder.write("data/hito2/.syncthing.101.tmp",
                     bytes::sjisLines({QStringLiteral("●　　2001/03/01/木･･･"), QStringLiteral("　雑誌")}));
        search::SearchIndex index(folder.path());
        QVERIFY(index.refresh());
        const QStringList expected = {
            QStringLiteral("102  青木|2001/02/16|　雑誌も"), // the lists' order: 青木 before 田中
            QStringLiteral("101  田中|2001/02/23|　雑誌"),
            QStringLiteral("101  田中（食い違いの写し）|2001/03/02|　雑誌を配布"),
            QStringLiteral("|2001/02/23|　雑誌"),
        };
        QCOMPARE(rowsOf(index, QStringLiteral("雑誌")), expected);

        // A copy that arrives, or goes, is seen at the next look.
        folder.write("data/hito2/102.sync-conflict-20010302-101000-ABCDEFG",
                     bytes::sjisLines({QStringLiteral("●　　2001/03/02/金･･･"), QStringLiteral("　留守")}));
        QVERIFY(index.refresh());
        QCOMPARE(rowsOf(index, QStringLiteral("留守")),
                 QStringList{QStringLiteral("102  青木（食い違いの写し）|2001/03/02|　留守")});
        QVERIFY(QFile::remove(folder.file("data/hito2/102.sync-conflict-20010302-101000-ABCDEFG")));
        QVERIFY(index.refresh());
        QCOMPARE(rowsOf(index, QStringLiteral("留守")), QStringList());
    }
};

REVISIT_TEST(ConflictSearchTest)
#include "tst_ConflictSearch.moc"
