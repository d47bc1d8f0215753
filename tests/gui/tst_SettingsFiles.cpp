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

QString ownFileOf(const WindowDriver& d)
{
    return settings::perComputerFile(settings::perComputerFolder(), d.folder.path());
}

QByteArray ownFile(const WindowDriver& d, const QByteArray& lines)
{
    return bytes::perComputerLines(d.folder.path(), lines);
}

} // namespace

class TestSettingsFiles : public QObject {
    Q_OBJECT
private slots:
    void aCloseWritesTheNotebooksFileOnlyWhenASizeChanged()
    {
        WindowDriver d;
        d.start();
        const QByteArray made = bytes::settingsLines(" 0 ", " 0 ", " 0 ", QString(), " 0 ", " 0 ");
        QCOMPARE(d.folder.read(kSettings), made);
        const auto identity = textfile::FileIdentity::of(d.folder.file(kSettings));
        d.click("Label1_6"); // 終了, nothing changed
        QCOMPARE(textfile::FileIdentity::of(d.folder.file(kSettings)), identity);
        QVERIFY(!QFileInfo::exists(ownFileOf(d)));

        d.start();
        d.click("Label1_1");
        d.click("Label6_0"); // a larger person list
        d.close();
        QCOMPARE(d.folder.read(kSettings), bytes::settingsLines(" 11 ", " 0 ", " 0 ", QString(), " 0 ", " 0 "));
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void thePositionIsThisComputersAndComesBackAtTheNextStart()
    {
        WindowDriver d;
        const QByteArray shared =
            bytes::settingsLines(" 10 ", " 9 ", " 9 ", QStringLiteral("C:\\共有.txt"), " 600 ", " 300 ");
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
        control<QLineEdit>(w.settingsExportPage(), "Text6")->setText(QStringLiteral("/srv/caf\u00E9.txt"));
        d.close();
        QVERIFY(d.dialogs.calls().isEmpty());
        QCOMPARE(d.folder.read(kSettings), bytes::sjis(QStringLiteral("s113=D:\\再訪問.txt\r\n")));
        QCOMPARE(bytes::readFile(ownFileOf(d)), ownFile(d, "s113=/srv/caf\xC3\xA9.txt\n"));
        d.start();
        QCOMPARE(d.find<QLineEdit>("Text6")->text(), QStringLiteral("/srv/caf\u00E9.txt"));
    }

    void aSizeChangeNeverUndoesTheOtherComputersValues()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n");
        d.folder.write(kSettings,
                       bytes::settingsLines(" 12 ", " 9 ", " 9 ", QStringLiteral("C:\\共有.txt"), " 0 ", " 0 "));
        MainWindow& w = d.start();
        // Meanwhile the other computer's sizes and fallback values arrive, renamed over the file.
        d.folder.write(QStringLiteral(".arriving"),
                       bytes::settingsLines(" 16 ", " 14 ", " 8 ", QStringLiteral("D:\\あちら.txt"), " 900 ", " 60 "));
        QVERIFY(QFile::remove(d.folder.file(kSettings))
                && QFile::rename(d.folder.file(QStringLiteral(".arriving")), d.folder.file(kSettings)));
        d.click("Label1_1");
        control<QListWidget>(w.entryPage(), "List1")->setCurrentRow(0);
        d.click("Label4_2");
        d.click("Label6_2"); // a smaller talk box: 8
        d.close();
        QCOMPARE(d.folder.read(kSettings),
                 bytes::settingsLines(" 16 ", " 8 ", " 8 ", QStringLiteral("D:\\あちら.txt"), " 900 ", " 60 "));
        QVERIFY(d.dialogs.calls().isEmpty());
    }
};

REVISIT_TEST(TestSettingsFiles)
#include "tst_SettingsFiles.moc"
