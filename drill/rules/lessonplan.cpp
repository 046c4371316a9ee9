#include "drill/rules/lessonplan.h"

#include "drill/rules/textbookorder.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace tovikbas {

namespace {

constexpr double UsualAnswerSeconds = 4.0; // for a child with no answers yet
constexpr int SpeedFromLast = 100;

bool onTable(const PastAnswer &answer)
{
    return answer.a >= 1 && answer.a <= 9 && answer.b >= 1 && answer.b <= 9
            && answer.time.isValid();
}

// The median answer time of the last answers, in seconds.
double usualSeconds(const QList<PastAnswer> &history, const std::vector<qsizetype> &order)
{
    std::vector<qint32> ms;
    for (auto i = order.rbegin(); i != order.rend() && int(ms.size()) < SpeedFromLast; ++i)
        ms.push_back(history[*i].ms);
    if (ms.empty())
        return UsualAnswerSeconds;
    std::nth_element(ms.begin(), ms.begin() + qsizetype(ms.size() / 2), ms.end());
    return std::max(0.5, double(ms[ms.size() / 2]) / 1000.0);
}

} // namespace

qint64 LessonPlan::dayOf(qint64 utcMs) const
{
    return days.dayOf(utcMs);
}

LessonPlan ComposeLesson(const QList<PastAnswer> &history, const QDateTime &now, int minutes,
                         quint32 seed)
{
    LessonPlan plan;
    plan.now = now;
    plan.minutes = std::clamp(minutes, ShortestLessonMinutes, LongestLessonMinutes);
    plan.seed = seed;
    plan.days = LocalDays(now);
    const qint64 nowMs = now.toMSecsSinceEpoch();

    // The record comes in time order; anything else is put in order here, answers of the
    // same moment keeping theirs.
    std::vector<qsizetype> order;
    order.reserve(size_t(history.size()));
    for (qsizetype i = 0; i < history.size(); ++i) {
        if (onTable(history[i]))
            order.push_back(i);
    }
    std::vector<qint64> at(size_t(history.size()));
    for (const qsizetype i : order)
        at[size_t(i)] = history[i].time.toMSecsSinceEpoch();
    if (!std::is_sorted(order.begin(), order.end(),
                        [&](qsizetype x, qsizetype y) { return at[size_t(x)] < at[size_t(y)]; }))
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype x, qsizetype y) { return at[size_t(x)] < at[size_t(y)]; });
    // Answers from the future, in their own order after every other: given just now.
    for (const qsizetype i : order)
        at[size_t(i)] = std::min(at[size_t(i)], nowMs);

    // Whether each fact's first answer on the last day it was asked was wrong: it had been
    // forgotten since the day before. A miss on the day a fact is met is not forgetting.
    std::array<bool, 81> forgotten{};
    for (const qsizetype i : order) {
        const PastAnswer &answer = history[i];
        const int fact = FactIndex(Fact{answer.a, answer.b});
        const FactMemory &before = plan.memories[size_t(fact)];
        if (before.met() && before.lastDay != plan.dayOf(at[size_t(i)]))
            forgotten[size_t(fact)] = !answer.right;
        plan.memories[size_t(fact)].review(RatingOf(answer.right, answer.ms), at[size_t(i)],
                                           plan.dayOf(at[size_t(i)]));
        QList<Attempt> &recent = plan.recent[size_t(fact)];
        recent.prepend(Attempt{answer.right, answer.ms});
        if (recent.size() > KnownAfterRightInARow)
            recent.removeLast();
    }

    plan.expectedQuestions =
            int(plan.minutes * 60 / (usualSeconds(history, order) + DefaultPauseSeconds));

    std::mt19937 random(seed);
    std::array<int, 81> shuffled{};
    std::iota(shuffled.begin(), shuffled.end(), 0);
    std::shuffle(shuffled.begin(), shuffled.end(), random);

    struct Due
    {
        int fact;
        double r;
    };
    std::vector<Due> due;
    for (const int fact : shuffled) {
        const FactMemory &memory = plan.memories[size_t(fact)];
        if (!memory.met())
            continue;
        const double r = memory.retrievabilityAt(nowMs);
        // A fact last answered wrong is due whatever the model gives it: its correction is
        // checked in the next lesson rather than in the one that missed it.
        if (r < TargetRetention || !plan.recent[size_t(fact)].front().right)
            due.push_back(Due{fact, r});
    }
    // The longest unpractised first: FSRS's default weights give these children far longer
    // stabilities than they hold, so nearly every fact met is due and its R says less than
    // its age; a fact left longest is asked when it is least active, when a practice lasts
    // longest (bench/README.md). Among the same moment the least likely recalled.
    std::stable_sort(due.begin(), due.end(), [&](const Due &x, const Due &y) {
        const qint64 xAt = plan.memories[size_t(x.fact)].lastMs;
        const qint64 yAt = plan.memories[size_t(y.fact)].lastMs;
        return xAt != yAt ? xAt < yAt : x.r < y.r;
    });

    // The tables with the most facts forgotten are heard again first: a presentation is nine
    // facts heard in half a minute where a child who has forgotten them misses one question
    // after another, each corrected; the simulated children of bench/ kept a fifth to a third
    // more a week later with one, and the slower ones more with a second.
    struct Forgotten
    {
        qint16 table;
        int facts;
    };
    std::vector<Forgotten> hearAgain;
    for (const qint16 table : TextbookOrder) {
        int count = 0;
        for (qint16 b = 1; b <= 9; ++b)
            count += forgotten[size_t(FactIndex(Fact{table, b}))] ? 1 : 0;
        if (count >= ForgottenToHearAgain)
            hearAgain.push_back(Forgotten{table, count});
    }
    // The most forgotten first, among equals the textbook's order.
    std::stable_sort(hearAgain.begin(), hearAgain.end(),
                     [](const Forgotten &x, const Forgotten &y) { return x.facts > y.facts; });
    if (hearAgain.size() > size_t(TablesHeardAgainAtMost))
        hearAgain.resize(size_t(TablesHeardAgainAtMost));
    // Two tables, and the next ones too while the lesson is expected to have room for their
    // questions beside the due facts: the facts met early have the most days to be
    // reviewed, and a lesson that would fill its last minutes with facts already asked
    // today teaches more by meeting new ones. A second table even without the room: what the
    // minutes leave of it is met the next day without its presentation, and the simulated
    // slower children of bench/ kept 3 to 7 % more a week later than with one.
    const double secondsPerQuestion = plan.minutes * 60.0 / std::max(1, plan.expectedQuestions);
    qsizetype planned = qsizetype(due.size());
    int presented = int(hearAgain.size());
    QList<LessonStep> fresh;
    int tablesNew = 0;
    for (const qint16 table : TextbookOrder) {
        if (tablesNew >= NewTablesWithoutRoom) {
            const double room = plan.expectedQuestions
                    - (presented + 1) * PresentationSeconds / secondsPerQuestion;
            if (double(planned + 9) > room)
                break;
        }
        QList<Fact> unmet;
        bool tableMet = false;
        for (qint16 b = 1; b <= 9; ++b) {
            if (plan.memories[size_t(FactIndex(Fact{table, b}))].met())
                tableMet = true;
            else if (unmet.size() < NewFactsPerLesson)
                unmet << Fact{table, b};
        }
        if (unmet.isEmpty())
            continue;
        ++tablesNew;
        if (!tableMet) {
            fresh << LessonStep{StepKind::PresentTable, table, Fact{}, AskReason::New};
            ++presented;
        }
        std::shuffle(unmet.begin(), unmet.end(), random);
        for (const Fact &fact : unmet)
            fresh << LessonStep{StepKind::Ask, 0, fact, AskReason::New};
        planned += unmet.size();
    }

    // A wrong answer is asked again, and new facts are missed at first: at most half the
    // expected questions go to due facts before the new ones, so that a child with many
    // facts due still moves on through the tables.
    const auto dueFirst =
            std::clamp<qsizetype>(plan.expectedQuestions / 2, 0, qsizetype(due.size()));
    auto ask = [](int fact) {
        return LessonStep{StepKind::Ask, 0, Fact{qint16(fact / 9 + 1), qint16(fact % 9 + 1)},
                          AskReason::Due};
    };
    for (const Forgotten &again : hearAgain)
        plan.steps << LessonStep{StepKind::PresentTable, again.table, Fact{}, AskReason::Due};
    for (qsizetype i = 0; i < dueFirst; ++i)
        plan.steps << ask(due[size_t(i)].fact);
    plan.steps << fresh;
    for (auto i = size_t(dueFirst); i < due.size(); ++i)
        plan.steps << ask(due[i].fact);
    return plan;
}

} // namespace tovikbas
