#pragma once

#include <QStringList>

// Line input of Japanese text files.
namespace platform {

enum class TextFault { None, Missing, Folder, Unreadable, TooManyLines, LineTooLong, NotText };

struct TextLines
{
    QStringList lines;
    // Empty when all went well; otherwise what is wrong, in words a parent can act on.
    QString error;
    // What ReadJapaneseTextLines found wrong, and on which line (from 1; 0 for the file).
    TextFault fault = TextFault::None;
    int faultLine = 0;
};

// Reads the first count lines, without their line ends (CR LF, or LF alone); lines
// after them are not read at all.
TextLines ReadShiftJisLines(const QString &path, int count);

// Every line of a small text file written by a spreadsheet or a school's system: UTF-8 with
// or without a byte order mark, or Shift_JIS as Windows writes it (CP932). Refused whole,
// with the line, when a line is longer than maxLineBytes, there are more than maxLines, or
// the text is in neither.
TextLines ReadJapaneseTextLines(const QString &path, int maxLines, qint64 maxLineBytes);

} // namespace platform
