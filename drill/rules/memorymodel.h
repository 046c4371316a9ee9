#pragma once

// How well the child holds one fact: FSRS-5, the Free Spaced Repetition Scheduler, from its
// published formulas and default weights.
//   Formulas: open-spaced-repetition/py-fsrs, ALGORITHM.md and src/fsrs/fsrs_v5.py
//   (https://github.com/open-spaced-repetition/py-fsrs), and the wiki it points to,
//   https://github.com/open-spaced-repetition/fsrs4anki/wiki/The-Algorithm (FSRS-5).
//   Weights: open-spaced-repetition/fsrs-rs, src/inference.rs, DEFAULT_PARAMETERS (19
//   weights; commit 0053f99); worked values: the tests of its src/model.rs in the FSRS-5
//   release with linear damping (https://github.com/open-spaced-repetition/fsrs-rs).
// FSRS-5 rather than FSRS-4.5 because it has a formula for reviews on the same day, and a
// lesson asks a fact again after a wrong answer, minutes later.

#include <QtGlobal>

#include <array>

namespace tovikbas {

enum class Rating : qint8 { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// A child cannot grade herself, so the answer's time grades it: wrong (or no answer) is
// Again, right within 3 s Good, right after longer Hard. Three seconds is the fluency schools
// ask of a fact; a slower right answer was worked out, by counting up the table. Easy is never
// given: a quick answer is what a fact recalled at all looks like for a child who knows it.
constexpr qint32 FluentWithinMs = 3000;
Rating RatingOf(bool right, qint32 ms);

namespace fsrs {

inline constexpr std::array<double, 19> DefaultWeights{
        0.40255, 1.18385, 3.173, 15.69105, 7.1949, 0.5345, 1.4604, 0.0046,  1.54575, 0.1192,
        1.01925, 1.9395,  0.11,  0.29605,  2.2698, 0.2315, 2.9898, 0.51655, 0.6621};
// R(t, S) = (1 + Factor * t / S)^Decay; Factor makes R(S, S) = 0.9.
constexpr double Decay = -0.5;
constexpr double Factor = 19.0 / 81.0;
constexpr double LowestStability = 0.01;
constexpr double HighestStability = 36500;

// t and S in days.
double Retrievability(double elapsedDays, double stability);
// The days after which R falls to `retention`.
double IntervalDays(double stability, double retention);
double InitialStability(Rating rating);
double InitialDifficulty(Rating rating); // clamped to [1, 10]
// Linear damping towards 10, then mean reversion towards D0(Easy), clamped to [1, 10].
double NextDifficulty(double difficulty, Rating rating);
double RecallStability(double difficulty, double stability, double retrievability, Rating rating);
// Never above the stability before the lapse.
double ForgetStability(double difficulty, double stability, double retrievability);
// A review on the same day as the one before.
double ShortTermStability(double stability, Rating rating);

} // namespace fsrs

// One fact's memory, after the answers so far. Days are whole local days counted from the
// epoch, as FSRS counts elapsed time for its updates.
struct FactMemory
{
    double difficulty = 0;
    double stability = 0; // 0: never answered
    qint64 lastMs = 0;    // UTC milliseconds of the last answer
    qint64 lastDay = 0;
    int answers = 0;

    bool met() const { return answers > 0; }
    // R at `utcMs`, time counted to the millisecond; 0 for a fact never answered.
    double retrievabilityAt(qint64 utcMs) const;
    // Every answer updates the fact: the first sets S0 and D0, a later one on another day the
    // long-term formulas with t in whole days, and one on the same day FSRS-5's short-term
    // formula, so that a fact answered wrong and asked again minutes later loses stability
    // at once and gains a little back when it comes right.
    void review(Rating rating, qint64 utcMs, qint64 day);
};

} // namespace tovikbas
