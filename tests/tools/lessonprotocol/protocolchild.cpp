#include "protocolchild.h"

#include "protocolmessages.h"
#include "scratchfolder.h"

#include "drill/tovikbas.h"
#include "platform/record/recordstore.h"
#include "platform/virtualclock.h"

#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// The longest answer a child takes: beyond it the line is no answer.
constexpr double LongestAnswerSeconds = 3600;
// How soon the simulated child types the copy of a correction.
constexpr qint64 CopyMs = 1500;

[[noreturn]] void refuse(const QString &why)
{
    lessonprotocol::Complain(why);
    // Every answer handed over before is written whole; the broken one never was, nor the
    // lesson, which ending the run otherwise would write as stopped.
    platform::CloseRecordStore();
    ScratchFolder::removeCurrent();
    std::fflush(stdout);
    std::_Exit(int(lessonprotocol::ExitStatus::Refused));
}

} // namespace

ProtocolChild::ProtocolChild(platform::VirtualClock &clock) : m_clock(clock)
{
    tovikbas::AddDrillListener(this);
}

ProtocolChild::~ProtocolChild()
{
    tovikbas::RemoveDrillListener(this);
}

void ProtocolChild::presentationStarting(qint16 n)
{
    lessonprotocol::SayLine(QStringLiteral("show %1").arg(n));
}

void ProtocolChild::questionPosed(qint16 a, qint16 b, bool)
{
    lessonprotocol::SayLine(QStringLiteral("ask %1 %2").arg(a).arg(b));
    // Read once the question waits for its answer: a listener never waits itself.
    m_clock.after(0, [this] { readAnswer(); });
}

void ProtocolChild::answerJudged(qint16, qint16, const QString &, qint16, bool right)
{
    ++m_asked;
    m_right += right;
    lessonprotocol::SayLine(right ? QStringLiteral("right") : QStringLiteral("wrong"));
}

void ProtocolChild::copyAsked(qint16 a, qint16 b)
{
    m_clock.after(CopyMs, [value = a * b] { tovikbas::SubmitAnswer(QString::number(value)); });
}

void ProtocolChild::readAnswer()
{
    std::string raw;
    if (!std::getline(std::cin, raw))
        refuse(QStringLiteral("input ended before the answer"));
    const QString line = QString::fromStdString(raw).trimmed();
    // What the answer box takes: up to three digits, not all of them 0.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3}) +(\\d+(?:\\.\\d+)?)$"));
    const QRegularExpressionMatch match = form.match(line);
    if (!match.hasMatch() || match.captured(1).toInt() == 0)
        refuse(QStringLiteral("malformed answer line '%1' (want 'TYPED SECONDS')")
                       .arg(lessonprotocol::ShownInput(raw)));
    const double seconds = match.captured(2).toDouble();
    // Compared as the number it is, and said as it was written: 3600.0001 is too late.
    if (!(seconds <= LongestAnswerSeconds))
        refuse(QStringLiteral("an answer after %1 seconds is no answer")
                       .arg(lessonprotocol::ShownInput(match.captured(2).toStdString())));
    const QString typed = match.captured(1);
    m_clock.after(qint64(seconds * 1000.0), [typed] { tovikbas::SubmitAnswer(typed); });
}
