#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "records/EntryPage.h"
#include "registry/RegistrationPage.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

using Call = ScriptedDialogs::Call;

namespace {

QStringList listing(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(root).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

} // namespace

// What a user who cannot afford to lose a line expects when a file is not what it should be.
class TestDataSafety : public QObject {
    Q_OBJECT

private slots:
    void startUpRemovesWhatInterruptedSavesLeft()
    {
        WindowDriver d;
        const QByteArray whole = bytes::sjis(QStringLiteral("101  田中\r\n-102  青木\r\n*103  山本\r\n"));
        d.folder.write("data/hito.kelo", whole);
        for (const char* name : {"data/hito.kelo.cJwRyL", "data/hito2/101", "data/hito2/101.AbCd3f", "data/hito2/102",
                                 "data/hito2/102.Qq0Pp9", "data/hito2/103.Xx1Yy2", "data/hito2/104.Xx1Yy2", "data/kuiki.txt",
                                 "data/kuiki.txt.Zz9Zz9", "data/hito.kelo.bak", "data/notes.cJwRyL", "kelo設定.ini",
                                 "kelo設定.ini.k3LmN0", "data/hito2/101.old"})
            d.folder.write(name, whole);
        d.start();
        QCOMPARE(listing(d.folder.path()),
                 QStringList({"data", "data/hito.kelo", "data/hito.kelo.bak", "data/hito2", "data/hito2/101", "data/hito2/101.old",
                              "data/hito2/102", "data/hito2/103.Xx1Yy2", "data/hito2/104.Xx1Yy2", "data/kuiki.txt",
                              "data/moku.txt", "data/notes.cJwRyL", "data/talk.txt", "data/yotei.txt", "kelo設定.ini"}));
        QCOMPARE(d.folder.read("data/hito.kelo"), whole);
    }
};

REVISIT_TEST(TestDataSafety)
#include "tst_DataSafety.moc"
