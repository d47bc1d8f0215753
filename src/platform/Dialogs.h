#pragma once

#include <QString>
#include <QStringList>

namespace textfile {
struct WriteResult;
}

// Every question and notice the program shows goes through here, so tests can script them.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // OK/Cancel question; true for OK.
    virtual bool question(const QString& prompt, const QString& title) = 0;
    // Notice with an OK button only.
    virtual void notice(const QString& prompt, const QString& title) = 0;
    // The same with the warning sign, for what went wrong.
    virtual void warning(const QString& prompt, const QString& title) = 0;
    // A file-system folder, or "" when cancelled; the chooser opens at startFolder.
    virtual QString chooseFolder(const QString& prompt, const QString& startFolder) = 0;
    // A question with these buttons and Cancel: the index of the button chosen, -1 for Cancel.
    // Cancel unless a desktop asks: a program with nobody to answer leaves everything as it is.
    virtual int choice(const QString& prompt, const QString& title, const QStringList& buttons);
    // A file to write, or "" when cancelled; the chooser opens at startPath (a folder and a name)
    // showing files of the filter ("CSV (*.csv)"). Cancel unless a desktop asks.
    virtual QString chooseFileToSave(const QString& prompt, const QString& startPath, const QString& filter);
};

// The one notice for a refused or failed write; nothing for a successful one. A failed write is a
// warning: "ファイルを保存できませんでした：<path>", then the cause on a line of its own when it is
// a usual one ("読み取り専用で開いています。" for a write refused because the notebook is open
// read-only). A save whose folder sync alone failed is done, and says so as a warning:
// "保存の仕上げでディスクがエラーを知らせました：<path>", that the text is in the file but may not
// be on the disk yet, and the cause. Returns result.ok().
bool reportWriteResult(Dialogs& dialogs, const textfile::WriteResult& result);

// The cause of a failed write in the user's words, for an errno that has one (a link or a folder
// where a file belongs among them); empty for the rest.
QString failureReason(int error);
