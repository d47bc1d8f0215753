#pragma once

#include <QString>

namespace textfile { struct WriteResult; }

// Every question and notice the program shows goes through here, so tests can script them.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // OK/Cancel question; true for OK.
    virtual bool question(const QString& prompt, const QString& title) = 0;
    // Notice with an OK button only.
    virtual void notice(const QString& prompt, const QString& title) = 0;
    // A file-system folder, or "" when cancelled; the chooser opens at startFolder.
    virtual QString chooseFolder(const QString& prompt, const QString& startFolder) = 0;
};

// The one notice for a refused or failed write; nothing for a successful one.
// Returns result.ok().
bool reportWriteResult(Dialogs& dialogs, const textfile::WriteResult& result);
