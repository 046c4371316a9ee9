/*
 * Grades an answer and carries one fact's difficulty and stability forward by the FSRS-5 formulas.
 * FactMemory::review picks the formula from whether the fact was met before and how many whole
 * days have passed; the functions in fsrs keep no state of their own. retrievabilityAt reads the
 * result back as the chance of recall at an instant.
 */
#include "drill/rules/memorymodel.h"

#include <algorithm>
#include <cmath>

namespace tovikbas {

Rating RatingOf(bool right, qint32 ms)
{
    if (!right)
        return Rating::Again;
    return ms <= FluentWithinMs ? Rating::Good : Rating::Hard;
}

namespace fsrs {

namespace {

constexpr const std::array<double, 19> &w = DefaultWeights;

double grade(Rating rating)
{
    return double(qint8(rating));
}

double clampDifficulty(double difficulty)
{
    return std::clamp(difficulty, 1.0, 10.0);
}

double unclampedInitialDifficulty(Rating rating)
{
    // Falls as the grade rises: Again gives 7.1949 - 1 + 1 = 7.1949, Good about 7.1949 - 2.91 + 1
    // = 5.28.
    return w[4] - std::exp(w[5] * (grade(rating) - 1)) + 1;
}

} // namespace

double Retrievability(double elapsedDays, double stability)
{
    // Divides by stability, which must be above 0: review clamps it to LowestStability, and
    // retrievabilityAt returns early for a fact never met.
    return std::pow(1 + Factor * std::max(0.0, elapsedDays) / stability, Decay);
}

double IntervalDays(double stability, double retention)
{
    return stability / Factor * (std::pow(retention, 1 / Decay) - 1);
}

double InitialStability(Rating rating)
{
    return w[size_t(qint8(rating)) - 1];
}

double InitialDifficulty(Rating rating)
{
    return clampDifficulty(unclampedInitialDifficulty(rating));
}

double NextDifficulty(double difficulty, Rating rating)
{
    const double delta = -w[6] * (grade(rating) - 3);
    const double damped = difficulty + delta * (10 - difficulty) / 9;
    return clampDifficulty(w[7] * unclampedInitialDifficulty(Rating::Easy) + (1 - w[7]) * damped);
}

double RecallStability(double difficulty, double stability, double retrievability, Rating rating)
{
    const double hardPenalty = rating == Rating::Hard ? w[15] : 1;
    const double easyBonus = rating == Rating::Easy ? w[16] : 1;
    // At retrievability 1 the exp term less 1 is 0, so stability stays as it was; the lower the
    // retrievability, the larger the gain.
    return stability
            * (1
               + std::exp(w[8]) * (11 - difficulty) * std::pow(stability, -w[9])
                       * (std::exp((1 - retrievability) * w[10]) - 1) * hardPenalty * easyBonus);
}

double ForgetStability(double difficulty, double stability, double retrievability)
{
    const double lapsed = w[11] * std::pow(difficulty, -w[12])
            * (std::pow(stability + 1, w[13]) - 1) * std::exp((1 - retrievability) * w[14]);
    return std::min(lapsed, stability);
}

double ShortTermStability(double stability, Rating rating)
{
    // Again multiplies stability by about 0.50, Hard by 0.84, Good by 1.41.
    return stability * std::exp(w[17] * (grade(rating) - 3 + w[18]));
}

} // namespace fsrs

double FactMemory::retrievabilityAt(qint64 utcMs) const
{
    if (!met())
        return 0;
    return fsrs::Retrievability(double(utcMs - lastMs) / 86'400'000.0, stability);
}

void FactMemory::review(Rating rating, qint64 utcMs, qint64 day)
{
    double next = 0;
    if (!met()) {
        next = fsrs::InitialStability(rating);
        difficulty = fsrs::InitialDifficulty(rating);
    } else {
        const qint64 days = day - lastDay;
        if (days <= 0) {
            next = fsrs::ShortTermStability(stability, rating);
        } else {
            const double r = fsrs::Retrievability(double(days), stability);
            next = rating == Rating::Again
                    ? fsrs::ForgetStability(difficulty, stability, r)
                    : fsrs::RecallStability(difficulty, stability, r, rating);
        }
        // Comes after the stability formulas, which take the difficulty from before this answer.
        difficulty = fsrs::NextDifficulty(difficulty, rating);
    }
    stability = std::clamp(next, fsrs::LowestStability, fsrs::HighestStability);
    lastMs = utcMs;
    // An answer from an earlier day than the last takes the same-day formula, and lastDay does not
    // move back.
    lastDay = std::max(lastDay, day);
    ++answers;
}

} // namespace tovikbas
