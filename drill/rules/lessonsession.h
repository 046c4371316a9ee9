#pragma once

#include "drill/rules/lessonplan.h"

#include <QList>

#include <array>

namespace tovikbas {

// A new fact still missed after coming back this often in one lesson waits for the next:
// asked again minutes later it takes the lesson's time for little that lasts
// (bench/README.md).
constexpr int AskedAgainAtMost = 1;
// Others asked before a new fact answered wrong comes back, a minute or so: later it is a
// recall, not a reading back of the correction. With five between, the simulated children of
// bench/ kept up to 7 % less a week later than with eight; twelve kept what eight did.
constexpr int LessonAskedAgainAfter = 8;

struct LessonSummary
{
    int asked = 0;
    int right = 0;
    QList<Fact> firstMet;   // never answered before this lesson, in the order first asked
    QList<Fact> newlyKnown; // はなまる now and not before the lesson
    double seconds = 0;
};

// One lesson as it is given: the plan's steps in turn, a new fact answered wrong asked again
// once others have come between (when the lesson holds them; a fact learned before waits for
// the next lesson), and once planned steps run out the facts met whose
// answer the model expects to gain most, until the minutes are used up and at least
// FewestLessonQuestions were asked. The question under way then is still answered; no new
// one starts, except the facts answered wrong that are still to come back and the others
// already before them.
class LessonSession
{
public:
    explicit LessonSession(const LessonPlan &plan, double pauseSeconds = DefaultPauseSeconds,
                           int askedAgainAtMost = AskedAgainAtMost);

    bool finished() const;
    // The step now due; the same one until it is presented or answered. Only before
    // finished().
    LessonStep next() const;
    // The presentation shown by next() is over; what it took counts against the minutes.
    void presented(double seconds = 0);
    // The answer to the question shown by next().
    void answer(bool right, double seconds);
    // Time the program spent between the steps (the praise, a correction), when it is
    // measured rather than counted at pauseSeconds a question.
    void waited(double seconds);

    // Answers, pauses and presentations so far.
    double elapsedSeconds() const { return m_elapsed; }
    LessonSummary summary() const;
    // What the lesson has left each fact with, for the next one's plan.
    const std::array<FactMemory, 81> &memories() const { return m_memories; }

private:
    bool timeUp() const;
    bool againWaiting() const;
    bool comesBack(int index) const;
    void topUp(qsizetype questions, int leaveOut);
    int fillerFact(int leaveOut) const;
    qint64 nowMs() const;

    LessonPlan m_plan;
    double m_pause;
    int m_againAtMost;
    QList<LessonStep> m_queue;
    std::array<FactMemory, 81> m_memories;
    std::array<QList<Attempt>, 81> m_recent;
    QList<int> m_lastAsked; // newest last, a few
    std::array<bool, 81> m_askedToday{};
    std::array<int, 81> m_askedAgain{};
    std::array<bool, 81> m_resting{}; // missed after its last chance in this lesson
    double m_elapsed = 0;
    double m_questionSeconds = 0; // answers and pauses, without presentations
    LessonSummary m_summary;
};

} // namespace tovikbas
