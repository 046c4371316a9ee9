#pragma once

#include <QStringList>

// Sequential line input of Shift_JIS text files.
namespace platform {

struct TextLines
{
    QStringList lines;
    // Empty when all went well; otherwise what is wrong, in words a parent can act on.
    QString error;
};

// Reads the first count lines, without their line ends (CR LF, or LF alone); lines
// after them are not read at all.
TextLines ReadShiftJisLines(const QString &path, int count);

} // namespace platform
