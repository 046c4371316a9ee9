/*
 * Plays the child by answering drill events with scheduled input. While the object lives it is
 * registered as a drill listener; each question or copy request schedules a click or typed text on
 * the virtual clock, so nothing is typed until that clock reaches the moment. The plan decides
 * each move, and the public fields collect what happened for the test to read.
 */
#include "playingchild.h"

#include "testsupport.h"

#include "drill/tovikbas.h"
#include "platform/virtualclock.h"
#include "windows/main/form1.h"

#include <QPushButton>

namespace testsupport {

PlayingChild::PlayingChild(platform::VirtualClock &clock, int answerMs, Plan plan)
    : m_clock(clock), m_answerMs(answerMs), m_plan(std::move(plan))
{
    tovikbas::AddDrillListener(this);
}

PlayingChild::~PlayingChild()
{
    tovikbas::RemoveDrillListener(this);
}

PlayingChild::Plan PlayingChild::missing(const QStringList &facts)
{
    return [facts](int, qint16 a, qint16 b) {
        return facts.contains(QStringLiteral("%1×%2").arg(a).arg(b)) ? Move::Wrong : Move::Right;
    };
}

PlayingChild::Plan PlayingChild::stoppingAfter(int answers, Plan plan)
{
    return [answers, plan](int n, qint16 a, qint16 b) {
        // With answers = 2, questions 1 and 2 follow the plan and question 3 gets the finish
        // button.
        if (n > answers)
            return Move::Stop;
        return plan ? plan(n, a, b) : Move::Right;
    };
}

void PlayingChild::bubbleOpened(const QString &text, tovikbas::Pose, int)
{
    heard << text;
}

void PlayingChild::questionPosed(qint16 a, qint16 b, bool)
{
    asked << QStringLiteral("%1×%2").arg(a).arg(b);
    posedAtMs << m_clock.nowMs();
    // The question is already in asked, so its size is the number counted from 1.
    const Move move = m_plan ? m_plan(int(asked.size()), a, b) : Move::Right;
    if (move == Move::Stop) {
        m_clock.after(m_answerMs, [] { click(tovikbas::form1().Command4()); });
        return;
    }
    const int value = a * b + (move == Move::Wrong ? 1 : 0);
    m_clock.after(m_answerMs, [value] { typeAnswer(QString::number(value)); });
}

void PlayingChild::copyAsked(qint16 a, qint16 b)
{
    // Each wrong copy is shown as wrong a moment before she may type again.
    const int pitchMs = m_answerMs + 1000;
    // With m_answerMs 500 and two wrong copies, 13 is typed for 3×4 at 500 and 2000 ms, then 12 at
    // 3500 ms.
    const int value = a * b;
    for (int i = 0; i < wrongCopiesFirst; ++i)
        m_clock.after(m_answerMs + i * pitchMs,
                      [value] { typeAnswer(QString::number(value + 1)); });
    m_clock.after(m_answerMs + wrongCopiesFirst * pitchMs, [this, value] {
        copiedAtMs = m_clock.nowMs();
        typeAnswer(QString::number(value));
    });
}

void PlayingChild::answerJudged(qint16, qint16, const QString &, qint16, bool)
{
    ++judged;
    if (afterJudged)
        afterJudged(judged);
}

} // namespace testsupport
