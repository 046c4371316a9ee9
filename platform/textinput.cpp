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

namespace {

TextLines faulty(TextFault fault, int line, const QString &error)
{
    TextLines result;
    result.fault = fault;
    result.faultLine = line;
    result.error = error;
    return result;
}

} // namespace

TextLines ReadJapaneseTextLines(const QString &path, int maxLines, qint64 maxLineBytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return faulty(TextFault::Missing, 0, QStringLiteral("the file is missing"));
    if (info.isDir())
        return faulty(TextFault::Folder, 0, QStringLiteral("it is a folder, not a file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return faulty(TextFault::Unreadable, 0,
                      QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    QList<QByteArray> raw;
    while (!file.atEnd()) {
        // A line cut at the limit is longer than the limit, line end or not.
        QByteArray line = file.readLine(maxLineBytes + 3);
        if (line.isEmpty() && file.error() != QFileDevice::NoError)
            return faulty(TextFault::Unreadable, 0,
                          QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
        const int lineNumber = int(raw.size()) + 1;
        if (lineNumber > maxLines)
            return faulty(TextFault::TooManyLines, lineNumber,
                          QStringLiteral("it has more than %1 lines").arg(maxLines));
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() > maxLineBytes)
            return faulty(TextFault::LineTooLong, lineNumber,
                          QStringLiteral("line %1 is too long").arg(lineNumber));
        raw.append(std::move(line));
    }
    TextLines result;
    if (!raw.isEmpty() && raw.first().startsWith("\xEF\xBB\xBF"))
        raw.first().remove(0, 3);
    // One encoding for the whole file: UTF-8 where every line reads as UTF-8 (plain ASCII
    // too), otherwise Shift_JIS.
    bool utf8 = true;
    for (const QByteArray &line : std::as_const(raw)) {
        QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoding happens as the result becomes a string.
        const QString decoded = check.decode(line);
        if (check.hasError()) {
            utf8 = false;
            break;
        }
    }
    QStringDecoder decoder = utf8 ? QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)
                                  : QStringDecoder("Shift_JIS", QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return faulty(TextFault::NotText, 0, QStringLiteral("this system cannot decode Shift_JIS"));
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QString text = decoder.decode(raw.at(i));
        // Control characters other than the tab are no text: a binary file decodes too.
        const bool control = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.category() == QChar::Other_Control && c != QLatin1Char('\t');
        });
        if (decoder.hasError() || control)
            return faulty(TextFault::NotText, int(i) + 1,
                          QStringLiteral("line %1 is neither UTF-8 nor Shift_JIS text").arg(i + 1));
        result.lines.append(std::move(text));
    }
    return result;
}

} // namespace platform
