#include "numericprefix.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tovikbas {

namespace {

char asciiOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E)
        return char(u - 0xFF01 + 0x21);
    if (u == 0x3000)
        return ' ';
    return u < 0x80 ? char(u) : '\x7f';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

double radixValue(const std::string &s, size_t pos, int radix)
{
    double value = 0;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        int digit;
        if (isDigit(c))
            digit = c - '0';
        else if (radix == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (radix == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        if (digit >= radix)
            break;
        value = value * radix + digit;
    }
    return value;
}

// order is the power of ten of the leading significant digit, exponent included: out of
// range, it tells a number too large (infinite) from one too small (zero).
double decimalValue(const std::string &number, qint64 order)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    Q_UNUSED(end);
    if (ec == std::errc::result_out_of_range) {
        const bool negative = number[0] == '-';
        if (order < 0)
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    return value;
}

} // namespace

double NumericPrefix(const QString &text)
{
    std::string s;
    s.reserve(size_t(text.size()));
    for (QChar c : text) {
        const char a = asciiOf(c);
        if (!isBlank(a))
            s.push_back(a);
    }

    if (s.size() >= 2 && s[0] == '&') {
        if (s[1] == 'H' || s[1] == 'h')
            return radixValue(s, 2, 16);
        if (s[1] == 'O' || s[1] == 'o')
            return radixValue(s, 2, 8);
    }

    std::string number;
    size_t pos = 0;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        if (s[pos] == '-')
            number.push_back('-');
        ++pos;
    }
    bool digits = false;
    bool point = false;
    bool significant = false;
    qint64 order = 0;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (isDigit(c)) {
            digits = true;
            number.push_back(c);
            if (significant) {
                if (!point)
                    ++order;
            } else if (c != '0') {
                significant = true;
                order = point ? order - 1 : 0;
            } else if (point) {
                // A zero between the point and the first significant digit.
                --order;
            }
        } else if (c == '.' && !point) {
            point = true;
            number.push_back(c);
        } else {
            break;
        }
    }
    if (!digits)
        return 0;

    if (pos < s.size() && (s[pos] == 'E' || s[pos] == 'e')) {
        size_t e = pos + 1;
        std::string exponent = "e";
        bool negativeExponent = false;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) {
            negativeExponent = s[e] == '-';
            exponent.push_back(s[e]);
            ++e;
        }
        const size_t firstDigit = e;
        // Far past the double range and far below any text's length.
        constexpr qint64 ExponentCap = 1'000'000'000'000;
        qint64 power = 0;
        while (e < s.size() && isDigit(s[e])) {
            power = std::min(ExponentCap, power * 10 + (s[e] - '0'));
            exponent.push_back(s[e++]);
        }
        if (e > firstDigit) {
            number += exponent;
            order += negativeExponent ? -power : power;
        }
    }
    return decimalValue(number, order);
}

qint16 RoundToInt16(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        throw Overflow{};
    return qint16(rounded);
}

} // namespace tovikbas
