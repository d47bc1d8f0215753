#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "export/SettingsExportPage.h"
#include "notebook/Settings.h"
#include "records/EntryPage.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>

namespace {

const QString kSettings = QStringLiteral("kelo設定.ini");

// The twelve lines as the code page holds them, written out here rather than by the code under test.
QByteArray twelveLines(const char* i110, const char* i111, const char* i112, const QString& s113, const char* i104,
                       const char* i105)
{
    return bytes::sjis(QStringLiteral("[記録①文字大]\r\ni110=%1\r\n[記録②文字大]\r\ni111=%2\r\n[記録③文字大]\r\n"
                                      "i112=%3\r\n[出力フルパス]\r\ns113=%4\r\n[表示位置Ｘ]\r\ni104=%5\r\n"
                                      "[表示位置Ｙ]\r\ni105=%6\r\n")
                           .arg(QLatin1String(i110), QLatin1String(i111), QLatin1String(i112), s113,
                                QLatin1String(i104), QLatin1String(i105)));
}

QString ownFileOf(const WindowDriver& d)
{
    return settings::perComputerFile(settings::perComputerFolder(), d.folder.path());
}

// This computer's file: its comment line, the folder, then the values as UTF-8.
QByteArray ownFile(const WindowDriver& d, const QByteArray& lines)
{
    return "# " + QStringLiteral("再訪問ノート: このパソコンだけの設定（表示位置と出力先）").toUtf8()
           + "\nfolder=" + QFile::encodeName(QFileInfo(d.folder.path()).canonicalFilePath()) + "\n" + lines;
}

} // namespace

class TestSettingsFiles : public QObject {
    Q_OBJECT
private slots:
    void aCloseWritesTheNotebooksFileOnlyWhenASizeChanged()
    {
        WindowDriver d;
        d.start();
        const QByteArray made = twelveLines(" 0 ", " 0 ", " 0 ", QString(), " 0 ", " 0 ");
        QCOMPARE(d.folder.read(kSettings), made);
        const auto identity = textfile::FileIdentity::of(d.folder.file(kSettings));
        d.click("Label1_6"); // 終了, nothing changed
        QCOMPARE(textfile::FileIdentity::of(d.folder.file(kSettings)), identity);
        QVERIFY(!QFileInfo::exists(ownFileOf(d)));

        d.start();
        d.click("Label1_1");
        d.click("Label6_0"); // a larger person list
        d.close();
        QCOMPARE(d.folder.read(kSettings), twelveLines(" 11 ", " 0 ", " 0 ", QString(), " 0 ", " 0 "));
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void thePositionIsThisComputersAndComesBackAtTheNextStart()
    {
        WindowDriver d;
        const QByteArray shared = twelveLines(" 10 ", " 9 ", " 9 ", QStringLiteral("C:\\共有.txt"), " 600 ", " 300 ");
        d.folder.write(kSettings, shared);
        MainWindow& w = d.start();
        QCOMPARE(w.pos(), QPoint(40, 20)); // none of this computer's yet: the notebook's
        d.window->move(-8, 2);
        d.close();
        QCOMPARE(d.folder.read(kSettings), shared); // the other computer's fallback stays
        QCOMPARE(bytes::readFile(ownFileOf(d)), ownFile(d, "i104=-120\ni105=30\n"));

        QCOMPARE(d.start().pos(), QPoint(-8, 2));
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void anExportPathTheCodePageCannotHoldIsKept()
    {
        WindowDriver d;
        d.folder.write(kSettings, bytes::sjis(QStringLiteral("s113=D:\\再訪問.txt\r\n")));
        MainWindow& w = d.start();
        w.Frame5->Text6->setText(QStringLiteral("/srv/caf\u00E9.txt"));
        d.close();
        QVERIFY(d.dialogs.calls().isEmpty());
        QCOMPARE(d.folder.read(kSettings), bytes::sjis(QStringLiteral("s113=D:\\再訪問.txt\r\n")));
        QCOMPARE(bytes::readFile(ownFileOf(d)), ownFile(d, "s113=/srv/caf\xC3\xA9.txt\n"));
        QCOMPARE(d.start().Frame5->Text6->text(), QStringLiteral("/srv/caf\u00E9.txt"));
    }

    void aSizeChangeNeverUndoesTheOtherComputersValues()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n");
        d.folder.write(kSettings, twelveLines(" 12 ", " 9 ", " 9 ", QStringLiteral("C:\\共有.txt"), " 0 ", " 0 "));
        MainWindow& w = d.start();
        // Meanwhile the other computer's sizes and fallback values arrive, renamed over the file.
        d.folder.write(QStringLiteral(".arriving"),
                       twelveLines(" 16 ", " 14 ", " 8 ", QStringLiteral("D:\\あちら.txt"), " 900 ", " 60 "));
        QVERIFY(QFile::remove(d.folder.file(kSettings))
                && QFile::rename(d.folder.file(QStringLiteral(".arriving")), d.folder.file(kSettings)));
        d.click("Label1_1");
        w.Frame2->List1->setCurrentRow(0);
        d.click("Label4_2");
        d.click("Label6_2"); // a smaller talk box: 8
        d.close();
        QCOMPARE(d.folder.read(kSettings),
                 twelveLines(" 16 ", " 8 ", " 8 ", QStringLiteral("D:\\あちら.txt"), " 900 ", " 60 "));
        QVERIFY(d.dialogs.calls().isEmpty());
    }
};

REVISIT_TEST(TestSettingsFiles)
#include "tst_SettingsFiles.moc"
