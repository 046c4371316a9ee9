/*
 * Checks how a text's leading number becomes a double through NumericPrefix, and how RoundToInt16
 * turns a double into an integer or throws Overflow. Qt Test fills a table from each _data slot,
 * then runs the slot of the matching name once per row, which fetches its columns by name. Column
 * names and types must therefore agree between the two slots of a pair.
 */
#include "drill/numericprefix.h"

#include <QtTest>

#include <cmath>

using tovikbas::NumericPrefix;
using tovikbas::RoundToInt16;

class NumericPrefixTest : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void rounding_data();
    void rounding();
    void overflow_data();
    void overflow();
};

void NumericPrefixTest::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("stored speed with its blank") << " 6" << 6.0;
    QTest::newRow("plain digits") << "12" << 12.0;
    QTest::newRow("blank between digits") << "1 2" << 12.0;
    QTest::newRow("tab and line feed skipped") << "\t1\n2" << 12.0;
    QTest::newRow("trailing letters") << "8abc" << 8.0;
    QTest::newRow("letters only") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    // A sign counts only at the start or right after the exponent letter; elsewhere it ends the
    // number.
    QTest::newRow("stops at a second sign") << "5-3" << 5.0;
    QTest::newRow("minus") << "-8" << -8.0;
    QTest::newRow("plus") << "+5" << 5.0;
    QTest::newRow("zero before a sign") << "0-8" << 0.0;
    // The ampersand prefix works only at the start, so reading stops after the 0.
    QTest::newRow("zero before ampersand") << "0&H1" << 0.0;
    QTest::newRow("exponent") << "1e2" << 100.0;
    QTest::newRow("exponent capital with sign") << "25E-1" << 2.5;
    // An exponent letter with no digits behind it is dropped and the mantissa stands.
    QTest::newRow("exponent without digits") << "3e" << 3.0;
    QTest::newRow("exponent sign without digits") << "3e+" << 3.0;
    QTest::newRow("one point only") << "1.2.3" << 1.2;
    QTest::newRow("leading point") << ".4" << 0.4;
    QTest::newRow("point alone") << "." << 0.0;
    // 15 * 16 + 15 = 255.
    QTest::newRow("hexadecimal") << "&HFF" << 255.0;
    QTest::newRow("hexadecimal lower case") << "&h1a" << 26.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    // 8 is no octal digit, so only the 7 is read.
    QTest::newRow("octal stops at 8") << "&o78" << 7.0;
    QTest::newRow("ampersand alone") << "&" << 0.0;
    QTest::newRow("full-width digits") << "１２" << 12.0;
    QTest::newRow("full-width after zero") << "0１２" << 12.0;
    QTest::newRow("ideographic space skipped") << "１　２" << 12.0;
    // The d ends the number like any other letter, giving 1 and not 100.
    QTest::newRow("no D exponent") << "1d2" << 1.0;
    QTest::newRow("huge exponent") << "1e999" << qInf();
    QTest::newRow("tiny exponent") << "1e-999" << 0.0;
}

void NumericPrefixTest::reading()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    const double read = NumericPrefix(text);
    // Only positive infinity passes this branch, so a row expecting minus infinity would need its
    // own check.
    if (std::isinf(value))
        QVERIFY(std::isinf(read) && read > 0);
    else
        QCOMPARE(read, value);
}

void NumericPrefixTest::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");

    // Ties go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2.
    QTest::newRow("half down to even zero") << 0.5 << 0;
    QTest::newRow("one and a half up") << 1.5 << 2;
    QTest::newRow("two and a half down") << 2.5 << 2;
    QTest::newRow("three and a half up") << 3.5 << 4;
    QTest::newRow("negative half") << -2.5 << -2;
    QTest::newRow("below half") << 0.4 << 0;
    QTest::newRow("lowest") << -32768.0 << -32768;
    QTest::newRow("highest") << 32767.0 << 32767;
    QTest::newRow("rounds into range") << 32767.4 << 32767;
    // Dividing by 2.0 keeps the fraction: 2.5 - 2 is the tie 0.5, and the next row gives -0.5,
    // which also rounds to 0.
    QTest::newRow("speed item of 5") << 5 / 2.0 - 2 << 0;
    QTest::newRow("speed item of 3") << 3 / 2.0 - 2 << 0;
}

void NumericPrefixTest::rounding()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(int(RoundToInt16(value)), rounded);
}

void NumericPrefixTest::overflow_data()
{
    QTest::addColumn<double>("value");

    QTest::newRow("one past the top") << 32768.0;
    // The tie goes to the even 32768, which is out of range, whereas 32767.4 above still fits; the
    // limit applies to the rounded value.
    QTest::newRow("rounds past the top") << 32767.5;
    QTest::newRow("one past the bottom") << -32769.0;
    QTest::newRow("typed 9e9") << NumericPrefix(QStringLiteral("9e9"));
    QTest::newRow("infinity") << qInf();
    // NaN compares false with every bound, so a test for too large or too small alone would let it
    // through.
    QTest::newRow("not a number") << qQNaN();
}

void NumericPrefixTest::overflow()
{
    QFETCH(double, value);
    QVERIFY_THROWS_EXCEPTION(tovikbas::Overflow, RoundToInt16(value));
}

QTEST_APPLESS_MAIN(NumericPrefixTest)
#include "tst_numericprefix.moc"
