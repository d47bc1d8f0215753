#pragma once

#include <QByteArray>

// The visits of two record files as one, for a record file two computers changed at once.
namespace conflicts {

// Both files' visits (a "●" header and the lines up to the next one), nothing lost: the two
// files' orders are each kept, and where both have a dated visit next the newer comes first
// (this side's first on the same day); a visit whose header holds no date keeps its place after
// the visit before it in its own file. A visit of theirs that this side holds line for line is
// there once. Lines before the first header (no visit's) stay on top, theirs after ours but those
// this side has there too. Every line keeps its bytes; empty lines are left out and each line ends in CR LF, as every
// save of the program writes a record file.
QByteArray mergeRecords(const QByteArray& ours, const QByteArray& theirs);

} // namespace conflicts
