#pragma once

#include <QStringList>

// The program's data files: the readings and the sounds.
namespace platform {

// Where a data file named by a relative name is looked for, in order: the working
// directory first, then the copy installed with the program (share/tovik beside the
// executable's bin folder, or data/ in the build tree).
QStringList DataFileCandidates(const QString &name);
// The first candidate that exists, or the working-directory one when none does.
QString FindDataFile(const QString &name);

} // namespace platform
