#include "textinput.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace platform {

namespace {

bool hasHighBytes(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (uchar(c) >= 0x80)
            return true;
    }
    return false;
}

// Japanese text stored as UTF-8 also decodes as Shift_JIS, into nonsense. Its kana and
// kanji take three bytes each in UTF-8; Shift_JIS text almost never forms such sequences,
// though its half-width katakana often pair up into valid two-byte ones.
bool looksLikeUtf8(const QByteArray &bytes)
{
    if (!hasHighBytes(bytes))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        return false;
    return std::any_of(decoded.cbegin(), decoded.cend(),
                       [](QChar c) { return c.unicode() >= 0x800; });
}

} // namespace

TextLines ReadShiftJisLines(const QString &path, int count)
{
    TextLines result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = QStringLiteral("the file is missing");
        return result;
    }
    if (info.isDir()) {
        result.error = QStringLiteral("it is a folder, not a file");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("it cannot be read (%1)").arg(file.errorString());
        return result;
    }

    QStringDecoder shiftJis("Shift_JIS", QStringDecoder::Flag::Stateless);
    if (!shiftJis.isValid()) {
        result.error = QStringLiteral("this system cannot decode Shift_JIS");
        return result;
    }
    // Long enough for any reading, short enough that a file without line ends is not
    // taken into memory whole.
    constexpr qint64 MaxLineBytes = 64 * 1024;
    while (result.lines.size() < count) {
        QByteArray line = file.readLine(MaxLineBytes + 1);
        if (line.isEmpty()) {
            result.error = QStringLiteral("it has only %1 of the %2 lines it needs")
                                   .arg(result.lines.size())
                                   .arg(count);
            return result;
        }
        const int lineNumber = int(result.lines.size()) + 1;
        if (!line.endsWith('\n') && !file.atEnd()) {
            result.error = QStringLiteral("line %1 is too long").arg(lineNumber);
            return result;
        }
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (looksLikeUtf8(line)) {
            result.error = QStringLiteral("line %1 is in UTF-8, not in Shift_JIS").arg(lineNumber);
            return result;
        }
        QString text = shiftJis.decode(line);
        if (shiftJis.hasError()) {
            result.error = QStringLiteral("line %1 is not valid Shift_JIS text").arg(lineNumber);
            return result;
        }
        result.lines.append(std::move(text));
    }
    return result;
}

} // namespace platform
