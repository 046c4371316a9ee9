#include "drill/rules/lessonsession.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tovikbas {

namespace {

Fact factAt(int index)
{
    return Fact{qint16(index / 9 + 1), qint16(index % 9 + 1)};
}

qsizetype questionsIn(const QList<LessonStep> &steps)
{
    return std::count_if(steps.begin(), steps.end(),
                         [](const LessonStep &step) { return step.kind == StepKind::Ask; });
}

} // namespace

LessonSession::LessonSession(const LessonPlan &plan, double pauseSeconds, int askedAgainAtMost)
    : m_plan(plan),
      m_pause(std::max(0.0, pauseSeconds)),
      m_againAtMost(askedAgainAtMost),
      m_queue(plan.steps),
      m_memories(plan.memories),
      m_recent(plan.recent)
{
    if (m_queue.isEmpty())
        topUp(1, -1);
}

bool LessonSession::finished() const
{
    return m_queue.isEmpty() || (timeUp() && !againWaiting());
}

bool LessonSession::timeUp() const
{
    return m_elapsed >= m_plan.minutes * 60.0 && m_summary.asked >= FewestLessonQuestions;
}

bool LessonSession::againWaiting() const
{
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [](const LessonStep &step) { return step.reason == AskReason::Again; });
}

LessonStep LessonSession::next() const
{
    Q_ASSERT(!m_queue.isEmpty());
    return m_queue.front();
}

void LessonSession::presented(double seconds)
{
    if (m_queue.isEmpty() || m_queue.front().kind != StepKind::PresentTable)
        return;
    m_queue.removeFirst();
    m_elapsed += std::max(0.0, seconds);
    if (m_queue.isEmpty())
        topUp(1, -1);
}

void LessonSession::answer(bool right, double seconds)
{
    if (m_queue.isEmpty() || m_queue.front().kind != StepKind::Ask)
        return;
    const Fact fact = m_queue.takeFirst().fact;
    const int index = FactIndex(fact);
    seconds = std::max(0.0, seconds);
    const auto ms = qint32(std::min(seconds * 1000.0, double(std::numeric_limits<qint32>::max())));

    m_elapsed += seconds;
    const qint64 at = nowMs();
    m_memories[size_t(index)].review(RatingOf(right, ms), at, m_plan.dayOf(at));
    QList<Attempt> &recent = m_recent[size_t(index)];
    recent.prepend(Attempt{right, ms});
    if (recent.size() > KnownAfterRightInARow)
        recent.removeLast();
    m_elapsed += m_pause;
    m_questionSeconds += seconds + m_pause;

    ++m_summary.asked;
    if (right)
        ++m_summary.right;
    if (!m_plan.memories[size_t(index)].met() && !m_summary.firstMet.contains(fact))
        m_summary.firstMet << fact;
    m_lastAsked << index;
    m_askedToday[size_t(index)] = true;
    if (m_lastAsked.size() > AskedAgainAfter)
        m_lastAsked.removeFirst();

    m_resting[size_t(index)] = !right && !comesBack(index);
    if (!right && !m_resting[size_t(index)]) {
        ++m_askedAgain[size_t(index)];
        // The others between may have to be found first.
        topUp(LessonAskedAgainAfter, index);
        qsizetype place = 0;
        for (int others = 0; place < m_queue.size() && others < LessonAskedAgainAfter; ++place) {
            if (m_queue[place].kind == StepKind::Ask)
                ++others;
        }
        m_queue.insert(place, LessonStep{StepKind::Ask, 0, fact, AskReason::Again});
    }
    if (m_queue.isEmpty() && !timeUp())
        topUp(1, -1);
    if (timeUp()) {
        // Past the minutes the lesson only finishes its asked-again facts and the others
        // before them.
        while (!m_queue.isEmpty() && m_queue.back().reason != AskReason::Again)
            m_queue.removeLast();
    }
}

// A fact met for the first time in this lesson comes back after a miss, once others have
// come between, when the lesson is expected to hold them: its correction was its first
// learning, and a recall a minute or so later, no longer read back from the correction, sets
// it. Otherwise, and for a fact learned before and missed now, it is corrected and waits for
// the next lessons, where it is due: asked again soon after its correction it is read back
// from it, and such questions were a third of the slower children's lessons for little that
// lasted (bench/README.md).
bool LessonSession::comesBack(int index) const
{
    if (m_plan.memories[size_t(index)].met() || m_askedAgain[size_t(index)] >= m_againAtMost)
        return false;
    const double each = m_questionSeconds / std::max(1, m_summary.asked);
    const int left = std::max(int((m_plan.minutes * 60.0 - m_elapsed) / std::max(1.0, each)),
                              FewestLessonQuestions - m_summary.asked);
    return left > LessonAskedAgainAfter;
}

void LessonSession::waited(double seconds)
{
    m_elapsed += std::max(0.0, seconds);
}

LessonSummary LessonSession::summary() const
{
    LessonSummary summary = m_summary;
    summary.seconds = m_elapsed;
    for (int i = 0; i < 81; ++i) {
        if (StateOfFact(m_plan.recent[size_t(i)]) != FactState::Known
            && StateOfFact(m_recent[size_t(i)]) == FactState::Known)
            summary.newlyKnown << factAt(i);
    }
    return summary;
}

void LessonSession::topUp(qsizetype questions, int leaveOut)
{
    while (questionsIn(m_queue) < questions) {
        const int fact = fillerFact(leaveOut);
        if (fact < 0)
            return;
        m_queue << LessonStep{StepKind::Ask, 0, factAt(fact), AskReason::Filler};
    }
}

// The fact met whose answer now the model expects to gain most that is not waiting in the
// queue, one not yet asked in this lesson first: a fact practised again minutes after its
// last answer gains far less than one left a day or more. With only a handful met, those asked
// lately come again rather than the lesson ending early; only the one just asked never does, and
// one missed again after coming back only when nothing else is left.
int LessonSession::fillerFact(int leaveOut) const
{
    std::array<bool, 81> taken{};
    for (const LessonStep &step : m_queue) {
        if (step.kind == StepKind::Ask)
            taken[size_t(FactIndex(step.fact))] = true;
    }
    if (leaveOut >= 0)
        taken[size_t(leaveOut)] = true;
    const qint64 now = nowMs();
    const qint64 today = m_plan.dayOf(now);
    // The most the model expects a right answer now to add: the rise in stability times
    // the chance the fact was going to be forgotten. Among equals the least stable.
    auto forgotten = [&](int i) {
        const FactMemory &memory = m_memories[size_t(i)];
        const double r = memory.retrievabilityAt(now);
        const double next = today - memory.lastDay <= 0
                ? fsrs::ShortTermStability(memory.stability, Rating::Good)
                : fsrs::RecallStability(
                        memory.difficulty, memory.stability,
                        fsrs::Retrievability(double(today - memory.lastDay), memory.stability),
                        Rating::Good);
        return std::pair(-(next - memory.stability) * (1 - r), memory.stability);
    };
    enum Spare { AskedToday, AskedLately, AskedLast };
    for (const Spare spare : {AskedToday, AskedLately, AskedLast}) {
        int best = -1;
        for (int i = 0; i < 81; ++i) {
            const FactMemory &memory = m_memories[size_t(i)];
            if (!memory.met() || taken[size_t(i)])
                continue;
            if (spare == AskedToday && m_askedToday[size_t(i)])
                continue;
            if (spare == AskedLately && m_lastAsked.contains(i))
                continue;
            if (spare != AskedLast && m_resting[size_t(i)])
                continue;
            if (!m_lastAsked.isEmpty() && m_lastAsked.back() == i)
                continue;
            if (best < 0 || forgotten(i) < forgotten(best))
                best = i;
        }
        if (best >= 0)
            return best;
    }
    return -1;
}

qint64 LessonSession::nowMs() const
{
    return m_plan.now.toMSecsSinceEpoch() + qint64(std::llround(m_elapsed * 1000.0));
}

} // namespace tovikbas
