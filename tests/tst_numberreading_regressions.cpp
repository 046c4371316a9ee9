// Inputs on which the number-reading fuzzer (tests/fuzz) once caught the program, kept
// with their values and held against the plain reading of the rules as well.

#include "drill/numericprefix.h"
#include "tests/fuzz/numericprefix_reference.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <optional>

using tovikbas::NumericPrefix;

// Each row is held against two answers: the value written in the table and the one the reference
// reader works out from the same text, so a mistake in either shows up.
class NumberReadingRegressionsTest : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
};

void NumberReadingRegressionsTest::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    const double infinity = std::numeric_limits<double>::infinity();
    // 400 zeros carry a mantissa past the largest double, about 1.8e308, and 335 after a point
    // push a digit below the smallest subnormal, about 4.9e-324.
    const QString zeros400(400, QLatin1Char('0'));
    const QString zeros335(335, QLatin1Char('0'));

    // A long mantissa beat a negative exponent, and a long fraction a missing one: the
    // sign of the exponent alone had decided between infinity and zero.
    QTest::newRow("huge mantissa, small negative exponent")
            << QStringLiteral("1") + zeros400 + QStringLiteral("e-1") << infinity;
    QTest::newRow("tiny fraction, no exponent")
            << QStringLiteral(".") + zeros335 + QStringLiteral("1") << 0.0;
    // The sign has to survive the underflow, hence minus zero.
    QTest::newRow("tiny fraction, negative")
            << QStringLiteral("-0.") + zeros335 + QStringLiteral("1") << -0.0;
    QTest::newRow("huge mantissa, negative")
            << QStringLiteral("-1") + zeros400 + QStringLiteral("e-1") << -infinity;
    // The 1 stands at 10^-401, and e20 lifts it only to 10^-381, still too small for a double.
    QTest::newRow("tiny fraction, large positive exponent")
            << QStringLiteral(".") + zeros400 + QStringLiteral("1e20") << 0.0;
    QTest::newRow("huge mantissa, large negative exponent")
            << QStringLiteral("1") + zeros400 + QStringLiteral("e-800") << 0.0;
    // 10^-336 times 10^700 is 10^364, so the result overflows although the mantissa alone would
    // vanish.
    QTest::newRow("tiny fraction lifted past the top")
            << QStringLiteral("0.") + zeros335 + QStringLiteral("1e700") << infinity;
    // 10^400 times 10^-400 is exactly 1, so neither part may be turned into a double on its own
    // first.
    QTest::newRow("huge mantissa brought back into range")
            << QStringLiteral("1") + zeros400 + QStringLiteral("e-400") << 1.0;
    QTest::newRow("full-width huge mantissa")
            << QStringLiteral("１") + zeros400 + QStringLiteral("ｅ－１") << infinity;
    QTest::newRow("blanks inside a huge mantissa")
            << QStringLiteral("1 ") + zeros400 + QStringLiteral(" e - 1") << infinity;
    QTest::newRow("exponent digits past any integer")
            << QStringLiteral("1e") + QString(40, QLatin1Char('9')) << infinity;
    QTest::newRow("negative exponent digits past any integer")
            << QStringLiteral("1e-") + QString(40, QLatin1Char('9')) << 0.0;
    // A zero mantissa wins over any exponent; the same digits after a 1 give infinity.
    QTest::newRow("zero with an enormous exponent")
            << QStringLiteral("0e") + QString(40, QLatin1Char('9')) << 0.0;
    QTest::newRow("smallest subnormal") << QStringLiteral("4.9406564584124654e-324")
                                        << std::numeric_limits<double>::denorm_min();
}

void NumberReadingRegressionsTest::reading()
{
    QFETCH(QString, text);
    QFETCH(double, value);

    const double read = NumericPrefix(text);
    QCOMPARE(read, value);
    // QCOMPARE takes 0.0 and -0.0 as equal, so the sign needs its own check.
    QCOMPARE(std::signbit(read), std::signbit(value));

    const std::u16string units(reinterpret_cast<const char16_t *>(text.utf16()),
                               size_t(text.size()));
    const reference::Reading expected = reference::NumericPrefix(units);
    QVERIFY(reference::Agrees(read, expected));

    // Stays empty when RoundToInt16 throws, so the last comparison covers the refusal as well as
    // the rounded number.
    std::optional<int> rounded;
    try {
        rounded = tovikbas::RoundToInt16(read);
    } catch (const tovikbas::Overflow &) { }
    QCOMPARE(rounded, reference::RoundToInt16(expected.value));
}

QTEST_APPLESS_MAIN(NumberReadingRegressionsTest)
#include "tst_numberreading_regressions.moc"
