/*
 * Gives the run its two voices: protocol lines on standard output and complaints on standard
 * error, the latter under a shared program name. Both are flushed at once, so they survive an exit
 * that skips stdio's own flushing.
 */
#include "protocolmessages.h"

#include <cstdio>

namespace lessonprotocol {

namespace {

QString &programName()
{
    static QString name = QStringLiteral("tovik_lessonprotocol");
    return name;
}

// Enough to recognise the line by; a message is no place for the rest.
constexpr qsizetype ShownChars = 60;

} // namespace

void SetProgramName(const QString &name)
{
    // An empty name is ignored and the one set before stays.
    if (!name.isEmpty())
        programName() = name;
}

const QString &ProgramName()
{
    return programName();
}

void SayLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void Complain(const QString &why)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(programName()), qPrintable(why));
    std::fflush(stderr);
}

QString ShownInput(const std::string &raw)
{
    const QString line = QString::fromStdString(raw);
    QString shown;
    qsizetype taken = 0;
    for (; taken < line.size() && taken < ShownChars; ++taken) {
        const QChar c = line.at(taken);
        // Doubling the backslash keeps escapes unambiguous: a NUL shows as \x00, the four typed
        // characters \x00 as \\x00.
        if (c == QLatin1Char('\\'))
            shown += QStringLiteral("\\\\");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    if (taken < line.size())
        shown += QStringLiteral("... (%1 bytes in all)").arg(raw.size());
    return shown;
}

} // namespace lessonprotocol
