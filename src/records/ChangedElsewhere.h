#pragma once

#include <QDateTime>
#include <QString>

class Dialogs;

// What to do with text typed over a file that another program or computer rewrote meanwhile.
namespace records {

enum class ChangedElsewhere { Overwrite, KeptTheirs, Cancelled };

// Asks whether to keep the other version, overwrite it or keep both. Keeping theirs (either way)
// first keeps the typed text in the per-user folder as "<keptAs> <time> <owner>.txt" and says
// where; when even that fails, it warns (the warning ending in ifNotKept) and counts as Cancelled,
// so that neither side is ever dropped. subject names the file ("この人の記録は、開いたあと"), noun
// what it holds ("記録").
ChangedElsewhere resolveChangedElsewhere(Dialogs& dialogs, const QString& subject, const QString& noun,
                                         const QString& ifNotKept, const QDateTime& now, const QString& owner,
                                         const QString& typed, const QString& keptAs);

} // namespace records
