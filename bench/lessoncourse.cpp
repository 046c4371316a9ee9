// A parent gives minutes, not answers: 28 days of きょうの くく against random questions from
// the tables 1 to 9 for as many minutes as each lesson took, presentations included, and a
// week later what each child recalls and what she answers right within 3 seconds.
//
// A table's presentation is counted at half: each fact read aloud is a practice with a chance
// of 1 in 2, since a child listening to nine rows takes in fewer than she would answering.
//
// Two models of memory, of different families, so that the lesson is not tuned to one
// model's quirks; neither is the lesson's own (FSRS):
// - ACT-R's declarative memory with the spacing-dependent decay of Pavlik & Anderson (2005),
//   Cognitive Science 29(4), 559-586: activation m = ln(sum_i t_i^(-d_i)) over the practices'
//   ages, d_i = c e^(m at practice i) + a, recall 1 / (1 + e^((tau - m) / s)), time between
//   sessions counted h times; c, tau, s, h the paper's fit. A power law over traces.
// - A half-life model: recall 2^(-t / H) after t seconds, exponential forgetting as in the
//   half-life regression of Settles & Meeder (2016), ACL, "A trainable spaced repetition
//   model for language learning"; H grows on a recall by a factor 1 + G (1 - p), the more the
//   more had been forgotten (the stability rule of the two-component model of memory,
//   Wozniak, Gorzelanczyk & Murakowski 1995, and Bjork's desirable difficulty), by half that
//   on a fact only heard, and halves on a miss. One state a fact, nothing of the traces.
// After a miss the lesson has the child copy the right answer once, which takes her seconds
// and counts against the minutes; random questions are the challenge's, without the copy.
// The children of each kind share their answer speed across both: a recalled answer takes
// 1 + F e^(-m) seconds (ACT-R's latency; the half-life model maps its p to m by ACT-R's
// recall curve), a miss 1 + F e^(-tau). The half-life model's parameters were set so that its
// random-question children recall about what ACT-R's do, before any lesson was run on it.
#include "lessoncourse.h"

#include "drill/rules/lessonplan.h"
#include "drill/rules/lessonsession.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace tovikbas;

namespace {

constexpr double DecayScale = 0.217;      // c
constexpr double Threshold = -0.704;      // tau
constexpr double Noise = 0.255;           // s
constexpr double BetweenSessions = 0.025; // h
constexpr double FluentWithin = 3.0;      // seconds
constexpr double PresentationTaken = 0.5;
// Whether the lesson has the child copy the right answer after a miss, as the program does.
bool g_copyAfterMiss = true;

struct Kind
{
    const char *name;
    double baseDecay;     // ACT-R's a
    double firstHalfLife; // the half-life model's H after the first practice, seconds
    double growth;        // its G
    double latency;       // F, seconds
};

constexpr Kind Kinds[] = {
        {"quick", 0.15, 900, 5.0, 0.8},
        {"typical", 0.177, 600, 4.1, 1.5},
        {"slow", 0.20, 400, 3.9, 2.5},
        {"struggling", 0.23, 250, 3.75, 3.5},
};

enum class Practice { Recalled, Missed, Heard };

class Memory
{
public:
    virtual ~Memory() = default;
    virtual double recall(int fact) const = 0;
    // ACT-R's activation, or what the recall stands for on its curve.
    virtual double strength(int fact) const = 0;
    virtual void practise(int fact, Practice practice) = 0;
    virtual void spend(double seconds) = 0;
    virtual void sleep(double seconds) = 0;
};

class ActrMemory final : public Memory
{
public:
    explicit ActrMemory(double baseDecay) : m_baseDecay(baseDecay) { }

    double recall(int fact) const override
    {
        const double m = strength(fact);
        return std::isinf(m) ? 0 : 1 / (1 + std::exp((Threshold - m) / Noise));
    }
    double strength(int fact) const override
    {
        double sum = 0;
        for (const Trace &trace : m_traces[size_t(fact)])
            sum += std::pow(std::max(1.0, m_clock - trace.at), -trace.decay);
        return sum > 0 ? std::log(sum) : -std::numeric_limits<double>::infinity();
    }
    void practise(int fact, Practice) override
    {
        const double m = strength(fact);
        m_traces[size_t(fact)].push_back(Trace{
                m_clock, std::isinf(m) ? m_baseDecay : DecayScale * std::exp(m) + m_baseDecay});
    }
    void spend(double seconds) override { m_clock += seconds; }
    void sleep(double seconds) override { m_clock += BetweenSessions * seconds; }

private:
    struct Trace
    {
        double at;
        double decay;
    };
    double m_baseDecay;
    double m_clock = 0;
    std::array<std::vector<Trace>, 81> m_traces;
};

class HalfLifeMemory final : public Memory
{
public:
    HalfLifeMemory(double first, double growth) : m_first(first), m_growth(growth) { }

    double recall(int fact) const override
    {
        const State &state = m_states[size_t(fact)];
        return state.halfLife > 0 ? std::exp2(-(m_clock - state.at) / state.halfLife) : 0;
    }
    double strength(int fact) const override
    {
        const double p = std::clamp(recall(fact), 1e-12, 1 - 1e-12);
        return Threshold - Noise * std::log((1 - p) / p);
    }
    void practise(int fact, Practice practice) override
    {
        State &state = m_states[size_t(fact)];
        const double p = recall(fact);
        if (state.halfLife <= 0)
            state.halfLife = m_first;
        else if (practice == Practice::Recalled)
            state.halfLife *= 1 + m_growth * (1 - p);
        else
            state.halfLife *= 1 + m_growth / 2 * (1 - p);
        state.at = m_clock;
    }
    void spend(double seconds) override { m_clock += seconds; }
    void sleep(double seconds) override { m_clock += seconds; }

private:
    struct State
    {
        double halfLife = 0;
        double at = 0;
    };
    double m_first;
    double m_growth;
    double m_clock = 0;
    std::array<State, 81> m_states{};
};

enum class Model { Actr, HalfLife };

class Child
{
public:
    Child(const Kind &kind, Model model, quint32 seed) : m_kind(kind), m_random(seed)
    {
        if (model == Model::Actr)
            m_memory = std::make_unique<ActrMemory>(kind.baseDecay);
        else
            m_memory = std::make_unique<HalfLifeMemory>(kind.firstHalfLife, kind.growth);
    }

    // Right by the chance of recall; the praise or the correction after it is part of the
    // practice. Returns the seconds the answer took.
    double ask(int fact, bool &right)
    {
        right = unit() < m_memory->recall(fact);
        const double m = right ? m_memory->strength(fact) : Threshold;
        m_memory->practise(fact, right ? Practice::Recalled : Practice::Missed);
        return std::min(1.0 + m_kind.latency * std::exp(-m), 20.0);
    }
    // After a miss in the lesson the child types the right answer, read off the equation
    // still shown: a second to find it, half her answer latency to type it, a second of
    // praise; a practice like hearing it.
    double copy(int fact)
    {
        m_memory->practise(fact, Practice::Heard);
        return 2.0 + m_kind.latency / 2;
    }
    void hear(int fact)
    {
        if (unit() < PresentationTaken)
            m_memory->practise(fact, Practice::Heard);
    }
    void spend(double seconds) { m_memory->spend(seconds); }
    void sleep(double seconds) { m_memory->sleep(seconds); }
    double recall(int fact) const { return m_memory->recall(fact); }

    double recalled() const
    {
        double sum = 0;
        for (int fact = 0; fact < 81; ++fact)
            sum += m_memory->recall(fact);
        return sum;
    }
    // Facts recalled, and so quickly that the answer comes within FluentWithin.
    double fluent() const
    {
        double sum = 0;
        for (int fact = 0; fact < 81; ++fact) {
            if (1.0 + m_kind.latency * std::exp(-m_memory->strength(fact)) <= FluentWithin)
                sum += m_memory->recall(fact);
        }
        return sum;
    }

private:
    double unit() { return std::uniform_real_distribution<double>(0, 1)(m_random); }

    Kind m_kind;
    std::mt19937 m_random;
    std::unique_ptr<Memory> m_memory;
};

constexpr int Days = 28;
constexpr int TestAfterDays = 7;
const QDateTime FirstLesson(QDate(2026, 9, 1), QTime(8, 0), Qt::UTC); // 17:00 in Japan

struct Outcome
{
    double lesson = 0;
    double random = 0;
    double lessonFluent = 0;
    double randomFluent = 0;
    double questions = 0;
    double again = 0; // questions asked again after a miss
    double presentations = 0;
    double seconds = 0;
    int fewest = std::numeric_limits<int>::max();
};

Outcome course(const Kind &kind, Model model, quint32 seed)
{
    Child taught(kind, model, seed);
    Child drilled(kind, model, seed);
    std::mt19937 draws(seed * 7919u + 3);
    std::uniform_int_distribution<int> anyFact(0, 80);
    QList<PastAnswer> history;
    Outcome outcome;
    double taughtEnded = 0;
    double drilledEnded = 0;
    for (int day = 0; day < Days; ++day) {
        const QDateTime now = FirstLesson.addDays(day);
        const double start = double(now.toMSecsSinceEpoch()) / 1000;
        if (day > 0) {
            taught.sleep(start - taughtEnded);
            drilled.sleep(start - drilledEnded);
        }
        LessonSession session(
                ComposeLesson(history, now, DefaultLessonMinutes, seed + quint32(day)),
                DefaultPauseSeconds);
        while (!session.finished()) {
            const LessonStep step = session.next();
            if (step.kind == StepKind::PresentTable) {
                for (qint16 b = 1; b <= 9; ++b)
                    taught.hear(FactIndex(Fact{step.table, b}));
                session.presented(PresentationSeconds);
                taught.spend(PresentationSeconds);
                ++outcome.presentations;
                continue;
            }
            bool right = false;
            const double took = taught.ask(FactIndex(step.fact), right);
            if (step.reason == AskReason::Again)
                ++outcome.again;
            history << PastAnswer{now.addMSecs(qint64((session.elapsedSeconds() + took) * 1000)),
                                  step.fact.a, step.fact.b, right, qint32(took * 1000)};
            session.answer(right, took);
            taught.spend(took + DefaultPauseSeconds);
            if (!right && g_copyAfterMiss) {
                const double copied = taught.copy(FactIndex(step.fact));
                session.waited(copied);
                taught.spend(copied);
            }
        }
        const double minutes = session.elapsedSeconds();
        const int asked = session.summary().asked;
        outcome.fewest = std::min(outcome.fewest, asked);
        outcome.questions += asked;
        outcome.seconds += minutes;
        taughtEnded = start + minutes;

        double spent = 0;
        while (spent < minutes) {
            bool right = false;
            const double took = drilled.ask(anyFact(draws), right) + DefaultPauseSeconds;
            drilled.spend(took);
            spent += took;
        }
        drilledEnded = start + spent;
    }
    const double test =
            double(FirstLesson.addDays(Days - 1 + TestAfterDays).toMSecsSinceEpoch()) / 1000;
    taught.sleep(test - taughtEnded);
    drilled.sleep(test - drilledEnded);
    outcome.lesson = taught.recalled();
    outcome.random = drilled.recalled();
    outcome.lessonFluent = taught.fluent();
    outcome.randomFluent = drilled.fluent();
    outcome.questions /= Days;
    outcome.again /= Days;
    outcome.presentations /= Days;
    outcome.seconds /= Days;
    return outcome;
}

// A reference for what a choice of questions can reach: each question the fact the child is
// least likely to recall now by her true memory (never the one just asked), facts not met
// first; no presentation, no order of tables, nothing asked again. Among threshold policies
// (the fact whose recall is nearest 0, 0.1, ... 0.8) the weakest first reached the most in
// both models.
Outcome ceilingCourse(const Kind &kind, Model model, quint32 seed)
{
    Child taught(kind, model, seed);
    Child drilled(kind, model, seed);
    std::mt19937 draws(seed * 7919u + 3);
    std::uniform_int_distribution<int> anyFact(0, 80);
    Outcome outcome;
    double taughtEnded = 0;
    double drilledEnded = 0;
    for (int day = 0; day < Days; ++day) {
        const double start = double(FirstLesson.addDays(day).toMSecsSinceEpoch()) / 1000;
        if (day > 0) {
            taught.sleep(start - taughtEnded);
            drilled.sleep(start - drilledEnded);
        }
        double elapsed = 0;
        int asked = 0;
        int last = -1;
        while (elapsed < DefaultLessonMinutes * 60.0 || asked < FewestLessonQuestions) {
            int weakest = -1;
            for (int fact = 0; fact < 81; ++fact) {
                if (fact != last && (weakest < 0 || taught.recall(fact) < taught.recall(weakest)))
                    weakest = fact;
            }
            bool right = false;
            const double took = taught.ask(weakest, right) + DefaultPauseSeconds;
            taught.spend(took);
            elapsed += took;
            ++asked;
            last = weakest;
        }
        outcome.questions += asked;
        outcome.fewest = std::min(outcome.fewest, asked);
        outcome.seconds += elapsed;
        taughtEnded = start + elapsed;
        double spent = 0;
        while (spent < elapsed) {
            bool right = false;
            const double took = drilled.ask(anyFact(draws), right) + DefaultPauseSeconds;
            drilled.spend(took);
            spent += took;
        }
        drilledEnded = start + spent;
    }
    const double test =
            double(FirstLesson.addDays(Days - 1 + TestAfterDays).toMSecsSinceEpoch()) / 1000;
    taught.sleep(test - taughtEnded);
    drilled.sleep(test - drilledEnded);
    outcome.lesson = taught.recalled();
    outcome.random = drilled.recalled();
    outcome.lessonFluent = taught.fluent();
    outcome.randomFluent = drilled.fluent();
    outcome.questions /= Days;
    outcome.seconds /= Days;
    return outcome;
}

bool courseTable(Outcome (*run)(const Kind &, Model, quint32), int children, bool targets)
{
    bool holds = true;
    std::printf("| model | child | questions a day (fewest) | asked again a day | tables shown a "
                "day | minutes a day | recall | random recall | ratio | fluent | random fluent "
                "|%s\n|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|%s\n",
                targets ? " holds |" : "", targets ? "---|" : "");
    for (const Model model : {Model::Actr, Model::HalfLife}) {
        for (const Kind &kind : Kinds) {
            Outcome sum;
            for (int child = 0; child < children; ++child) {
                const Outcome one = run(kind, model, quint32(2000 + child));
                sum.lesson += one.lesson / children;
                sum.random += one.random / children;
                sum.lessonFluent += one.lessonFluent / children;
                sum.randomFluent += one.randomFluent / children;
                sum.questions += one.questions / children;
                sum.again += one.again / children;
                sum.presentations += one.presentations / children;
                sum.seconds += one.seconds / children;
                sum.fewest = std::min(sum.fewest, one.fewest);
            }
            const double ratio = sum.lesson / sum.random;
            const bool ok = ratio >= 1.10 && sum.lessonFluent >= sum.randomFluent
                    && sum.fewest >= FewestLessonQuestions;
            holds = holds && ok;
            std::printf("| %s | %s | %.1f (%d) | %.1f | %.2f | %.2f | %.1f | %.1f | %.2f | %.1f | "
                        "%.1f |%s\n",
                        model == Model::Actr ? "ACT-R" : "half-life", kind.name, sum.questions,
                        sum.fewest, sum.again, sum.presentations, sum.seconds / 60, sum.lesson,
                        sum.random, ratio, sum.lessonFluent, sum.randomFluent,
                        targets ? (ok ? " yes |" : " NO |") : "");
            std::fflush(stdout);
        }
    }
    return holds;
}

} // namespace

bool SimulateCourses(bool quick, bool ceiling, bool copyAfterMiss)
{
    g_copyAfterMiss = copyAfterMiss;
    const int children = quick ? 4 : 20;
    std::printf("\nA week after 28 days of a 5-minute lesson a day, against random questions for "
                "the same minutes (presentations counted at half; %d children of each kind; %s). "
                "Recall: the expected number of the 81 facts recalled; fluent: of those, the ones "
                "answered within %.0f s.\n\n",
                children,
                copyAfterMiss ? "a miss copied right, as the program has it"
                              : "no copy after a miss",
                FluentWithin);
    const bool holds = courseTable(&course, children, true);
    if (ceiling) {
        std::printf("\nFor reference: each question the fact the child is least likely to recall "
                    "by her true memory, for the same minutes.\n\n");
        courseTable(&ceilingCourse, children, false);
    }
    return holds;
}
