#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "records/EntryPage.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QStandardPaths>

#include <cstdio>

using Call = ScriptedDialogs::Call;

namespace {

QByteArray visit(const char* dateAndWeekday)
{
    return bytes::sjis(QStringLiteral("●　　%1･･･10:00-11:00\r\n　雑誌\r\n").arg(QString::fromUtf8(dateAndWeekday)));
}

// Today is Friday 2001-03-02. 田中 was last met 42 days ago, on a Friday; 青木 a week ago, on a
// Friday; 山本 has no record file.
void writeFixture(const TempProgramFolder& folder)
{
    folder.write("data/hito.kelo", bytes::sjisLines({"101  田中", "102  青木", "103  山本"}));
    folder.write("data/hito2/101", visit("2001/01/19/金"));
    folder.write("data/hito2/102", visit("2001/02/23/金"));
}

// As a sync engine places a file: its temporary written beside it, then renamed over it.
void placeAsSyncEngine(const TempProgramFolder& folder, const QString& relative, const QByteArray& data)
{
    const QFileInfo target(folder.file(relative));
    const QString temporary = target.dir().filePath(QStringLiteral(".syncthing.%1.tmp").arg(target.fileName()));
    bytes::writeFile(temporary, data);
    QCOMPARE(std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target.filePath()).constData()),
             0);
}

QString perUserFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The editor open on 田中's records with text added at its end, the keyboard in it.
EntryPage* openEditor(WindowDriver& d, const QString& typed)
{
    writeFixture(d.folder);
    MainWindow& w = d.start();
    EntryPage* entry = w.Frame2;
    d.key(Qt::Key_F2);
    selectIn(entry->List1, QStringLiteral("101  田中"));
    d.click("Label4_2");
    d.click("Label4_2"); // 以前の記録＞＞
    if (d.pageCode() != 203)
        return nullptr;
    QTextCursor end = entry->Text2->textCursor();
    end.movePosition(QTextCursor::End);
    entry->Text2->setTextCursor(end);
    entry->Text2->insertPlainText(typed);
    return entry;
}

} // namespace

// Another program or computer changes the data files while the window is open.
class TestChangesFromElsewhere : public QObject {
    Q_OBJECT
private slots:
    void init() { QDir(perUserFolder()).removeRecursively(); }

    void closingAfterDecliningSaysWhyNothingWasStored()
    {
        WindowDriver d;
        EntryPage* entry = openEditor(d, QStringLiteral("\n　追記"));
        QVERIFY(entry);
        placeAsSyncEngine(d.folder, "data/hito2/101", visit("2001/03/01/木"));
        d.dialogs.answerChoice(-1);      // the question's close box
        d.dialogs.answerQuestion(false); // and then stay
        d.window->close();

        const QStringList kept = QDir(perUserFolder()).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        const QList<Call> calls = d.dialogs.takeCalls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].kind, Call::Choice);
        QCOMPARE(calls[1], (Call{Call::Question,
                                 QStringLiteral("記録はほかで書き換えられていたため、保存していません。"
                                                "入力した内容は次のファイルに残しました：\n%1\n保存せずに終了しますか")
                                     .arg(QDir::toNativeSeparators(QDir(perUserFolder()).filePath(kept[0]))),
                                 QStringLiteral("ご確認")}));
        QVERIFY(d.window->isVisible());
        QCOMPARE(d.pageCode(), qint16(203));
        QCOMPARE(d.folder.read("data/hito2/101"), visit("2001/03/01/木"));
    }
};

REVISIT_TEST(TestChangesFromElsewhere)
#include "tst_ChangesFromElsewhere.moc"
