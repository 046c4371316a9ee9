// The memory model's formulas against the values FSRS-5's own implementations publish, and
// how answers become ratings and update a fact.
#include "drill/rules/memorymodel.h"

#include <QtTest>

#include <cmath>

using tovikbas::FactMemory;
using tovikbas::Rating;
namespace fsrs = tovikbas::fsrs;

Q_DECLARE_METATYPE(Rating)

namespace {

// The published figures are single precision.
bool near(double actual, double expected, double relative = 2e-6)
{
    return std::abs(actual - expected) <= relative * std::max(1.0, std::abs(expected));
}

constexpr qint64 DayMs = 86'400'000;

} // namespace

class MemoryModelTest : public QObject
{
    Q_OBJECT

private slots:
    void ratingOfAnswer_data();
    void ratingOfAnswer();
    void retrievability_data();
    void retrievability();
    void retrievabilityIsNinetyPercentAfterStability();
    void initialState_data();
    void initialState();
    void nextDifficulty_data();
    void nextDifficulty();
    void nextStability_data();
    void nextStability();
    void secondGoodAnswerADayLater();
    void factMemoryUsesShortTermOnlyOnTheSameDay_data();
    void factMemoryUsesShortTermOnlyOnTheSameDay();
};

void MemoryModelTest::ratingOfAnswer_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("ms");
    QTest::addColumn<Rating>("rating");

    // Wrong or no answer is Again, right within 3 s Good, slower Hard; never Easy.
    QTest::newRow("wrong, even when quick") << false << 800 << Rating::Again;
    QTest::newRow("wrong and slow") << false << 9000 << Rating::Again;
    QTest::newRow("no answer, the time run out") << false << 0 << Rating::Again;
    QTest::newRow("right at once") << true << 900 << Rating::Good;
    QTest::newRow("right at exactly three seconds") << true << 3000 << Rating::Good;
    QTest::newRow("right just over three seconds") << true << 3001 << Rating::Hard;
    QTest::newRow("right, counted up") << true << 9000 << Rating::Hard;
}

void MemoryModelTest::ratingOfAnswer()
{
    QFETCH(bool, right);
    QFETCH(int, ms);
    QFETCH(Rating, rating);
    QCOMPARE(tovikbas::RatingOf(right, ms), rating);
}

void MemoryModelTest::retrievability_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("expected");

    // fsrs-rs src/model.rs, test power_forgetting_curve.
    QTest::newRow("no time passed") << 0.0 << 1.0 << 1.0;
    QTest::newRow("1 day, S 2") << 1.0 << 2.0 << 0.946059;
    QTest::newRow("2 days, S 3") << 2.0 << 3.0 << 0.9299294;
    QTest::newRow("3 days, S 4") << 3.0 << 4.0 << 0.9221679;
    QTest::newRow("4 days, S 4") << 4.0 << 4.0 << 0.90000004;
    QTest::newRow("5 days, S 2") << 5.0 << 2.0 << 0.79394597;
}

void MemoryModelTest::retrievability()
{
    QFETCH(double, days);
    QFETCH(double, stability);
    QFETCH(double, expected);
    QVERIFY2(near(fsrs::Retrievability(days, stability), expected),
             qPrintable(QString::number(fsrs::Retrievability(days, stability), 'g', 10)));
}

void MemoryModelTest::retrievabilityIsNinetyPercentAfterStability()
{
    for (const double s : {0.01, 0.40255, 3.173, 15.69105, 365.0}) {
        QVERIFY(near(fsrs::Retrievability(s, s), 0.9, 1e-12));
        QVERIFY(near(fsrs::IntervalDays(s, 0.9), s, 1e-12));
        QVERIFY(near(fsrs::Retrievability(fsrs::IntervalDays(s, 0.8), s), 0.8, 1e-12));
    }
}

void MemoryModelTest::initialState_data()
{
    QTest::addColumn<Rating>("rating");
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("difficulty");

    // S0 = w0..w3; D0(G) = w4 - e^(w5 (G - 1)) + 1.
    QTest::newRow("again") << Rating::Again << 0.40255 << 7.1949;
    QTest::newRow("hard") << Rating::Hard << 1.18385 << 7.1949 - std::exp(0.5345) + 1;
    QTest::newRow("good") << Rating::Good << 3.173 << 7.1949 - std::exp(2 * 0.5345) + 1;
    QTest::newRow("easy") << Rating::Easy << 15.69105 << 7.1949 - std::exp(3 * 0.5345) + 1;
}

void MemoryModelTest::initialState()
{
    QFETCH(Rating, rating);
    QFETCH(double, stability);
    QFETCH(double, difficulty);
    QCOMPARE(fsrs::InitialStability(rating), stability);
    QVERIFY(near(fsrs::InitialDifficulty(rating), difficulty, 1e-12));

    FactMemory memory;
    QVERIFY(!memory.met());
    QCOMPARE(memory.retrievabilityAt(0), 0.0);
    memory.review(rating, 5 * DayMs, 5);
    QCOMPARE(memory.stability, stability);
    QVERIFY(near(memory.difficulty, difficulty, 1e-12));
    QCOMPARE(memory.retrievabilityAt(5 * DayMs), 1.0);
}

void MemoryModelTest::nextDifficulty_data()
{
    QTest::addColumn<Rating>("rating");
    QTest::addColumn<double>("expected");

    // fsrs-rs src/model.rs (FSRS-5, with linear damping), test next_difficulty: D = 5,
    // after mean reversion.
    QTest::newRow("again") << Rating::Again << 6.607035;
    QTest::newRow("hard") << Rating::Hard << 5.7994337;
    QTest::newRow("good") << Rating::Good << 4.9918327;
    QTest::newRow("easy") << Rating::Easy << 4.1842318;
}

void MemoryModelTest::nextDifficulty()
{
    QFETCH(Rating, rating);
    QFETCH(double, expected);
    QVERIFY2(near(fsrs::NextDifficulty(5, rating), expected),
             qPrintable(QString::number(fsrs::NextDifficulty(5, rating), 'g', 10)));
    // Clamped into [1, 10] however far a run of answers pushes it.
    double d = 5;
    for (int i = 0; i < 200; ++i)
        d = fsrs::NextDifficulty(d, rating);
    QVERIFY(d >= 1 && d <= 10);
}

void MemoryModelTest::nextStability_data()
{
    QTest::addColumn<double>("difficulty");
    QTest::addColumn<double>("retrievability");
    QTest::addColumn<Rating>("rating");
    QTest::addColumn<double>("recall");
    QTest::addColumn<double>("forget");
    QTest::addColumn<double>("shortTerm");

    // fsrs-rs src/model.rs (FSRS-5), test next_stability: S = 5 in every column.
    QTest::newRow("D 1, R 0.9, again")
            << 1.0 << 0.9 << Rating::Again << 25.77614 << 1.7028502 << 2.5051427;
    QTest::newRow("D 2, R 0.8, hard")
            << 2.0 << 0.8 << Rating::Hard << 14.121894 << 1.9798818 << 4.199207;
    QTest::newRow("D 3, R 0.7, good")
            << 3.0 << 0.7 << Rating::Good << 60.40441 << 2.3759942 << 7.038856;
    QTest::newRow("D 4, R 0.6, easy")
            << 4.0 << 0.6 << Rating::Easy << 208.97597 << 2.8885393 << 11.798775;
}

void MemoryModelTest::nextStability()
{
    QFETCH(double, difficulty);
    QFETCH(double, retrievability);
    QFETCH(Rating, rating);
    QFETCH(double, recall);
    QFETCH(double, forget);
    QFETCH(double, shortTerm);
    QVERIFY2(near(fsrs::RecallStability(difficulty, 5, retrievability, rating), recall),
             qPrintable(QString::number(
                     fsrs::RecallStability(difficulty, 5, retrievability, rating), 'g', 10)));
    QVERIFY(near(fsrs::ForgetStability(difficulty, 5, retrievability), forget));
    QVERIFY(near(fsrs::ShortTermStability(5, rating), shortTerm));
}

void MemoryModelTest::secondGoodAnswerADayLater()
{
    // By hand: D0(Good) = 7.1949 - e^1.069 + 1 = 5.282434; R(1, 3.173) =
    // (1 + 19/81 / 3.173)^-0.5 = 0.964968; S' = 3.173 (1 + e^1.54575 (11 - 5.282434)
    // 3.173^-0.1192 (e^(1.01925 (1 - 0.964968)) - 1)) = 5.869142.
    FactMemory memory;
    memory.review(Rating::Good, 0, 0);
    memory.review(Rating::Good, DayMs, 1);
    QVERIFY2(near(memory.stability, 5.869142, 1e-6), qPrintable(QString::number(memory.stability)));
    QVERIFY(near(memory.difficulty, fsrs::NextDifficulty(5.282434422319005, Rating::Good), 1e-9));
    QCOMPARE(memory.answers, 2);
}

void MemoryModelTest::factMemoryUsesShortTermOnlyOnTheSameDay_data()
{
    QTest::addColumn<qint64>("laterMs");
    QTest::addColumn<qint64>("laterDay");
    QTest::addColumn<Rating>("rating");
    QTest::addColumn<bool>("shortTerm");

    QTest::newRow("wrong a minute later") << qint64(60'000) << qint64(0) << Rating::Again << true;
    QTest::newRow("right a minute later") << qint64(60'000) << qint64(0) << Rating::Good << true;
    // Twenty hours, but past midnight: another day, as the child counts it.
    QTest::newRow("right the next morning")
            << qint64(20 * 3'600'000) << qint64(1) << Rating::Good << false;
    QTest::newRow("wrong a week later") << 7 * DayMs << qint64(7) << Rating::Again << false;
}

void MemoryModelTest::factMemoryUsesShortTermOnlyOnTheSameDay()
{
    QFETCH(qint64, laterMs);
    QFETCH(qint64, laterDay);
    QFETCH(Rating, rating);
    QFETCH(bool, shortTerm);

    FactMemory memory;
    memory.review(Rating::Good, 0, 0);
    const double s = memory.stability;
    const double d = memory.difficulty;
    memory.review(rating, laterMs, laterDay);

    const double r = fsrs::Retrievability(double(laterDay), s);
    const double expected = shortTerm ? fsrs::ShortTermStability(s, rating)
            : rating == Rating::Again ? fsrs::ForgetStability(d, s, r)
                                      : fsrs::RecallStability(d, s, r, rating);
    QVERIFY(near(memory.stability, expected, 1e-12));
    QVERIFY(near(memory.difficulty, fsrs::NextDifficulty(d, rating), 1e-12));
    QCOMPARE(memory.lastMs, laterMs);
    QCOMPARE(memory.lastDay, laterDay);
    if (rating == Rating::Again)
        QVERIFY(memory.stability < s);
    else
        QVERIFY(memory.stability > s);
}

QTEST_APPLESS_MAIN(MemoryModelTest)
#include "tst_memorymodel.moc"
