// きょうの くく's figures: how long composing a lesson takes over a long record, and what four
// weeks of lessons leave in simulated children's memory beside the same number of random
// questions a day from the tables 1 to 9, the challenge's way.
//
//   tovik_lessonbench [--quick]     both
//   tovik_lessonbench --compose     the composing time alone
//   tovik_lessonbench --simulate    the simulation alone
//   tovik_lessonbench --course      four weeks against random questions for the same
//                                   minutes, under two models of memory (lessoncourse.cpp);
//                                   --ceiling adds choosing by the child's true memory,
//                                   --no-copy leaves out the copy after a miss
//
// The simulated children do not remember by FSRS, the lesson's own model, but by ACT-R's
// declarative memory with the spacing-dependent decay of Pavlik & Anderson (2005),
// "Practice and forgetting effects on vocabulary memory: an activation-based model of the
// spacing effect", Cognitive Science 29(4), 559-586, doi:10.1207/s15516709cog0000_14:
//   activation m = ln(sum_i t_i^(-d_i)), t_i the age of the i-th practice in seconds;
//   d_i = c e^(m_(i-1)) + a, m_(i-1) the activation when the i-th practice happened;
//   P(recall) = 1 / (1 + e^((tau - m) / s));
//   time between sessions counts h times (psychological time).
// c, a, tau, s and h are the paper's fitted values; the children's abilities differ in a,
// the base decay, and in how fast a recalled answer comes (ACT-R's latency F e^(-m)).
#include "benchtime.h"
#include "lessoncourse.h"

#include "drill/rules/lessonplan.h"
#include "drill/rules/lessonsession.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace tovikbas;
using bench::median;
using bench::steadyMs;

namespace {

// A record of `count` answers over about a year and a half, a lesson or two a day, the
// facts and their outcomes as a child's record has them: mostly right, some slow.
QList<PastAnswer> longRecord(int count)
{
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> factor(1, 9);
    std::uniform_real_distribution<double> unit(0, 1);
    QList<PastAnswer> history;
    history.reserve(count);
    QDateTime at(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        at = at.addMSecs(i % 200 == 199 ? qint64(40'000'000) : qint64(9'000 + i % 7 * 500));
        const bool right = unit(random) < 0.87;
        history << PastAnswer{at, qint16(factor(random)), qint16(factor(random)), right,
                              qint32(800 + unit(random) * (right ? 6000 : 9000))};
    }
    return history;
}

void compose(bool quick)
{
    const QList<PastAnswer> history = longRecord(100'000);
    const QDateTime now = history.back().time.addSecs(3600 * 20);
    const int runs = quick ? 7 : 31;

    std::vector<double> program;
    std::vector<double> baseline;
    int steps = 0;
    for (int run = 0; run < runs; ++run) {
        double start = steadyMs();
        const LessonPlan plan = ComposeLesson(history, now.toLocalTime(), 5, quint32(run));
        program.push_back(steadyMs() - start);
        steps = int(plan.steps.size());

        // The least any composer must do: read every answer's time and fact once.
        start = steadyMs();
        qint64 sum = 0;
        for (const PastAnswer &answer : history)
            sum += answer.time.toMSecsSinceEpoch() + answer.a * 9 + answer.b + answer.ms;
        baseline.push_back(steadyMs() - start);
        if (sum == 42)
            std::puts("");
    }
    const double worst = *std::max_element(program.begin(), program.end());
    std::printf("\n| figure | program | baseline | ratio | target | holds |\n"
                "|---|---:|---:|---:|---|---|\n");
    std::printf("| compose a lesson from 100 000 answers, median of %d (ms) | %.2f | %.2f | "
                "%.1f | | |\n",
                runs, median(program), median(baseline), median(program) / median(baseline));
    std::printf("| compose a lesson from 100 000 answers, max (ms) | %.2f | %.2f | %.1f | ≤ 50 "
                "| %s |\n",
                worst, *std::max_element(baseline.begin(), baseline.end()),
                worst / *std::max_element(baseline.begin(), baseline.end()),
                worst <= 50 ? "yes" : "NO");
    std::printf("(the plan: %d steps)\n", steps);
}

// Pavlik & Anderson (2005), the fit over their experiments.
constexpr double DecayScale = 0.217;      // c
constexpr double Threshold = -0.704;      // tau
constexpr double Noise = 0.255;           // s
constexpr double BetweenSessions = 0.025; // h

struct Ability
{
    const char *name;
    double baseDecay; // a; the paper's fit is 0.177
    double latency;   // F, seconds
};

constexpr Ability Abilities[] = {
        {"quick (a 0.15, F 0.8 s)", 0.15, 0.8},
        {"typical (a 0.177, F 1.5 s)", 0.177, 1.5},
        {"slow (a 0.20, F 2.5 s)", 0.20, 2.5},
        {"struggling (a 0.23, F 3.5 s)", 0.23, 3.5},
};

class SimulatedChild
{
public:
    SimulatedChild(const Ability &ability, quint32 seed) : m_ability(ability), m_random(seed) { }

    double recallProbability(int fact) const
    {
        const double m = activation(fact);
        return std::isinf(m) ? 0 : 1 / (1 + std::exp((Threshold - m) / Noise));
    }

    // Answers one question: right by chance of recall; the correction or praise after it
    // is one more practice either way. Returns the seconds the answer took.
    double ask(int fact, bool &right)
    {
        const double m = activation(fact);
        right = std::uniform_real_distribution<double>(0, 1)(m_random) < recallProbability(fact);
        const double seconds = 1.0 + m_ability.latency * std::exp(-(right ? m : Threshold));
        m_traces[size_t(fact)].push_back(
                Trace{m_clock,
                      std::isinf(m) ? m_ability.baseDecay
                                    : DecayScale * std::exp(m) + m_ability.baseDecay});
        return std::min(seconds, 20.0);
    }

    void study(int fact)
    {
        const double m = activation(fact);
        m_traces[size_t(fact)].push_back(
                Trace{m_clock,
                      std::isinf(m) ? m_ability.baseDecay
                                    : DecayScale * std::exp(m) + m_ability.baseDecay});
    }

    void spend(double seconds) { m_clock += seconds; }
    void sleepUntilNextSession(double seconds) { m_clock += BetweenSessions * seconds; }

private:
    struct Trace
    {
        double at;
        double decay;
    };

    double activation(int fact) const
    {
        double sum = 0;
        for (const Trace &trace : m_traces[size_t(fact)])
            sum += std::pow(std::max(1.0, m_clock - trace.at), -trace.decay);
        return sum > 0 ? std::log(sum) : -std::numeric_limits<double>::infinity();
    }

    Ability m_ability;
    std::mt19937 m_random;
    double m_clock = 0; // psychological seconds
    std::array<std::vector<Trace>, 81> m_traces;
};

constexpr int Days = 28;
constexpr int TestAfterDays = 7;
const QDateTime FirstLesson(QDate(2026, 9, 1), QTime(8, 0), Qt::UTC); // 17:00 in Japan

double recalled(const SimulatedChild &child)
{
    double sum = 0;
    for (int fact = 0; fact < 81; ++fact)
        sum += child.recallProbability(fact);
    return sum;
}

struct Outcome
{
    double lesson = 0;
    double random = 0;
    double sameMinutes = 0; // random questions for as long as the lesson took
    double heardAgain = 0;  // tables presented again, a day
    int fewestQuestions = 1 << 30;
    double questions = 0;
};

Outcome simulate(const Ability &ability, quint32 seed, int askedAgainAtMost)
{
    SimulatedChild taught(ability, seed);
    SimulatedChild drilled(ability, seed);
    SimulatedChild timed(ability, seed);
    std::mt19937 draws(seed * 7919u + 1);
    std::mt19937 timedDraws(seed * 7919u + 2);
    std::uniform_int_distribution<int> factor(0, 8);
    QList<PastAnswer> history;
    Outcome outcome;
    double lessonEnded = 0;
    for (int day = 0; day < Days; ++day) {
        const QDateTime now = FirstLesson.addDays(day);
        const double start = double(now.toMSecsSinceEpoch()) / 1000;
        if (day > 0) {
            taught.sleepUntilNextSession(start - lessonEnded);
            drilled.sleepUntilNextSession(start - lessonEnded);
            timed.sleepUntilNextSession(start - lessonEnded);
        }

        const LessonPlan plan = ComposeLesson(history, now, 5, seed + quint32(day));
        LessonSession session(plan, DefaultPauseSeconds, askedAgainAtMost);
        while (!session.finished()) {
            const LessonStep step = session.next();
            if (step.kind == StepKind::PresentTable) {
                if (step.reason == AskReason::Due)
                    ++outcome.heardAgain;
                // The table shown and read aloud, each of its facts once.
                for (qint16 b = 1; b <= 9; ++b)
                    taught.study(FactIndex(Fact{step.table, b}));
                session.presented(PresentationSeconds);
                taught.spend(PresentationSeconds);
                continue;
            }
            bool right = false;
            const double took = taught.ask(FactIndex(step.fact), right);
            history << PastAnswer{now.addMSecs(qint64((session.elapsedSeconds() + took) * 1000)),
                                  step.fact.a, step.fact.b, right, qint32(took * 1000)};
            session.answer(right, took);
            taught.spend(took + DefaultPauseSeconds);
        }
        const int asked = session.summary().asked;
        outcome.fewestQuestions = std::min(outcome.fewestQuestions, asked);
        outcome.questions += asked;

        // As many random questions, tables 1 to 9, each answered and corrected the same way.
        for (int i = 0; i < asked; ++i) {
            bool right = false;
            const double took = drilled.ask(factor(draws) * 9 + factor(draws), right);
            drilled.spend(took + DefaultPauseSeconds);
        }
        // And random questions for as long as the lesson took, presentations included.
        for (double spent = 0; spent < session.elapsedSeconds();) {
            bool right = false;
            const double took = timed.ask(factor(timedDraws) * 9 + factor(timedDraws), right);
            timed.spend(took + DefaultPauseSeconds);
            spent += took + DefaultPauseSeconds;
        }
        lessonEnded = start + session.elapsedSeconds();
    }
    const double test =
            double(FirstLesson.addDays(Days - 1 + TestAfterDays).toMSecsSinceEpoch()) / 1000;
    taught.sleepUntilNextSession(test - lessonEnded);
    drilled.sleepUntilNextSession(test - lessonEnded);
    timed.sleepUntilNextSession(test - lessonEnded);
    outcome.lesson = recalled(taught);
    outcome.random = recalled(drilled);
    outcome.sameMinutes = recalled(timed);
    outcome.questions /= Days;
    outcome.heardAgain /= Days;
    return outcome;
}

bool simulateAll(bool quick)
{
    const int children = quick ? 4 : 20;
    bool holds = true;
    std::printf("\nFacts recalled %d days after the %dth day (expected number of the 81; mean "
                "of %d children each). `again 0`: the same lessons with no fact asked again "
                "after a wrong answer.\n\n",
                TestAfterDays, Days, children);
    std::printf("| child | questions a day, mean (fewest) | tables heard again a day | lesson | "
                "random | lesson / random | holds | random, same minutes | lesson / same minutes "
                "| lesson, again 0 | again 0 / random |\n"
                "|---|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|\n");
    for (const Ability &ability : Abilities) {
        Outcome sum;
        double withoutAgain = 0;
        for (int child = 0; child < children; ++child) {
            const auto seed = quint32(1000 + child);
            const Outcome one = simulate(ability, seed, AskedAgainAtMost);
            sum.lesson += one.lesson / children;
            sum.random += one.random / children;
            sum.sameMinutes += one.sameMinutes / children;
            sum.heardAgain += one.heardAgain / children;
            sum.questions += one.questions / children;
            sum.fewestQuestions = std::min(sum.fewestQuestions, one.fewestQuestions);
            withoutAgain += simulate(ability, seed, 0).lesson / children;
        }
        const bool ok = sum.lesson >= sum.random && sum.fewestQuestions >= 20;
        holds = holds && ok;
        std::printf("| %s | %.1f (%d) | %.2f | %.1f | %.1f | %.2f | %s | %.1f | %.2f | %.1f | "
                    "%.2f |\n",
                    ability.name, sum.questions, sum.fewestQuestions, sum.heardAgain, sum.lesson,
                    sum.random, sum.lesson / sum.random, ok ? "yes" : "NO", sum.sameMinutes,
                    sum.lesson / sum.sameMinutes, withoutAgain, withoutAgain / sum.random);
    }
    return holds;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool quick = args.contains(QStringLiteral("--quick"));
    const bool composeOnly = args.contains(QStringLiteral("--compose"));
    const bool simulateOnly = args.contains(QStringLiteral("--simulate"));
    const bool courseOnly = args.contains(QStringLiteral("--course"));
    if (courseOnly)
        return SimulateCourses(quick, args.contains(QStringLiteral("--ceiling")),
                               !args.contains(QStringLiteral("--no-copy")))
                ? 0
                : 1;
    if (!simulateOnly)
        compose(quick);
    bool holds = true;
    if (!composeOnly)
        holds = simulateAll(quick);
    if (!composeOnly && !simulateOnly)
        holds = SimulateCourses(quick) && holds;
    return holds ? 0 : 1;
}
