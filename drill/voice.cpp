#include "voice.h"

#include "drill/rules/spokenform.h"
#include "tovikbas.h"

#include "platform/voicespeaker.h"

#include <utility>

namespace tovikbas {

namespace {

const QString &readingOf(qint16 a, qint16 b)
{
    return state().KukuYomi[a][b];
}

} // namespace

Voice::Voice()
{
    AddDrillListener(this);
}

Voice::~Voice()
{
    RemoveDrillListener(this);
}

QString Voice::QuestionUtterance(const QString &reading, const QString &prompt, bool first)
{
    // Up to the blank the answer stands behind, as the strip shows it; the comma keeps
    // the voice up, waiting for the rest.
    const qsizetype blank = reading.lastIndexOf(QLatin1Char(' '));
    const QString asked = SpokenForm(blank < 0 ? reading : reading.left(blank)) + u'、';
    return first ? SpokenForm(prompt) + u' ' + asked : asked;
}

QString Voice::JudgedUtterance(const QString &reading, const QString &bubble, bool right)
{
    if (right)
        return SpokenForm(bubble) + u' ' + SpokenForm(reading);
    // A wrong answer hears the fact before the comfort. Fact and comfort in full would have
    // to be rushed into the correction's 2.5 s, so the comfort is said in short after the
    // bubble's first words, at a pace a child follows.
    const QString first = bubble.section(QStringLiteral("\r\n"), 0, 0);
    // A one-line correction (the timed test's) is all said, and no later is promised.
    if (first == bubble)
        return SpokenForm(reading) + QStringLiteral("。 ") + SpokenForm(first);
    return SpokenForm(reading) + QStringLiteral("。 ") + SpokenForm(first)
            + QStringLiteral(" またあとでね。");
}

bool Voice::on()
{
    if (state().Voice != 0)
        return true;
    // Turning it off silenced the speaker already.
    m_speaking = false;
    m_next = Next::Bubble;
    return false;
}

void Voice::say(const QString &spoken, int withinMs)
{
    if (spoken.isEmpty()) {
        stop();
        return;
    }
    platform::CurrentSpeaker().say(spoken, withinMs);
    m_speaking = true;
}

void Voice::stop()
{
    if (std::exchange(m_speaking, false))
        platform::CurrentSpeaker().stop();
}

void Voice::presentationStarting(qint16 n)
{
    if (on())
        m_table = n;
}

void Voice::bubbleOpened(const QString &text, Pose, int shownMs)
{
    if (!on())
        return;
    switch (std::exchange(m_next, Next::Bubble)) {
    case Next::Question:
        say(QuestionUtterance(readingOf(m_a, m_b), text, m_first), 0);
        return;
    case Next::Judged:
        // A correction says no longer than its bubble is shown.
        say(JudgedUtterance(readingOf(m_a, m_b), text, m_right),
            m_right ? PraiseMs : (shownMs > 0 ? shownMs : CorrectionMs));
        return;
    case Next::Bubble:
        break;
    }
    say(SpokenForm(text), shownMs);
    // The announcement takes a few seconds: time enough to have the table's readings
    // ready when its rows come to rest.
    if (const qint16 n = std::exchange(m_table, 0)) {
        for (qint16 m = 1; m <= 9; ++m)
            platform::CurrentSpeaker().prepare(SpokenForm(readingOf(n, m)), RowMs);
    }
}

void Voice::bubbleClosed()
{
    if (on())
        stop();
}

void Voice::rowAtRest(qint16 n, qint16 m)
{
    if (on())
        say(SpokenForm(readingOf(n, m)), RowMs);
}

void Voice::rowsLeaving()
{
    if (on())
        stop();
}

void Voice::questionPosed(qint16 a, qint16 b, bool first)
{
    if (!on())
        return;
    m_a = a;
    m_b = b;
    m_first = first;
    m_next = Next::Question;
}

void Voice::answerJudged(qint16 a, qint16 b, const QString &, qint16, bool right)
{
    if (!on())
        return;
    m_a = a;
    m_b = b;
    m_right = right;
    m_next = Next::Judged;
}

void Voice::programEnding()
{
    if (on())
        stop();
}

} // namespace tovikbas
