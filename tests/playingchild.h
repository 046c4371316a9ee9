#pragma once

#include "drill/drilllisteners.h"

#include <QStringList>

#include <functional>

namespace platform {
class VirtualClock;
}

namespace testsupport {

// A child at the keyboard, on the virtual clock: a moment after each question appears she
// types its answer, or a wrong one, or presses the finish button instead.
class PlayingChild final : public tovikbas::DrillListener
{
public:
    enum class Move { Right, Wrong, Stop };
    // What she does with the n-th question (from 1), a × b.
    using Plan = std::function<Move(int n, qint16 a, qint16 b)>;

    // Without a plan she answers every question right.
    PlayingChild(platform::VirtualClock &clock, int answerMs, Plan plan = {});
    ~PlayingChild() override;

    // Wrong on these facts ("3×5"), right on the others.
    static Plan missing(const QStringList &facts);
    // The finish button instead of the question after the first `answers`; before it, plan.
    static Plan stoppingAfter(int answers, Plan plan = {});

    // "3×4", as they were asked.
    QStringList asked;
    int judged = 0;
    // What the mascot said meanwhile, in order.
    QStringList heard;
    // Right after the n-th answer is judged (from 1): to press something during its praise
    // or correction, say.
    std::function<void(int n)> afterJudged;
    // The moments each question appeared.
    QList<qint64> posedAtMs;

    void bubbleOpened(const QString &text, tovikbas::Pose pose, int shownMs) override;
    void questionPosed(qint16 a, qint16 b, bool first) override;
    // The copy after a correction she types right, after as many wrong ones as this.
    void copyAsked(qint16 a, qint16 b) override;
    int wrongCopiesFirst = 0;
    // When she typed the last right copy, on the virtual clock.
    qint64 copiedAtMs = -1;
    void answerJudged(qint16 a, qint16 b, const QString &typed, qint16 value, bool right) override;

private:
    platform::VirtualClock &m_clock;
    int m_answerMs;
    Plan m_plan;
};

} // namespace testsupport
