#pragma once

// A second, deliberately plain reading of numbers, written straight from the rules and
// sharing no code with drill/numericprefix.cpp: the fuzzer and the regression test hold
// the real one against it.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace reference {

// Full-width forms count as their ASCII forms, the ideographic space as a blank.
inline char16_t narrow(char16_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        return char16_t(c - 0xFF01 + u'!');
    if (c == 0x3000)
        return u' ';
    return c;
}

inline bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The integer after '&H' or '&O'. Beyond 64 bits of precision only the magnitude is of
// interest; callers compare such values with a tolerance.
inline double radixInteger(const std::u16string &s, size_t i, int radix)
{
    long double value = 0;
    for (; i < s.size(); ++i) {
        int digit = -1;
        const char16_t c = s[i];
        if (isDigit(c))
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0 || digit >= radix)
            break;
        value = value * radix + digit;
    }
    return double(value);
}

struct Reading
{
    double value = 0;
    // An '&H'/'&O' integer past 2^53: doubles hold it only approximately.
    bool approximate = false;
};

inline Reading NumericPrefix(const std::u16string &text)
{
    std::u16string s;
    for (char16_t c : text) {
        c = narrow(c);
        if (c != u' ' && c != u'\t' && c != u'\n')
            s += c;
    }
    int radix = 0;
    if (s.size() >= 2 && s[0] == u'&' && (s[1] == u'H' || s[1] == u'h'))
        radix = 16;
    if (s.size() >= 2 && s[0] == u'&' && (s[1] == u'O' || s[1] == u'o'))
        radix = 8;
    if (radix != 0) {
        const double value = radixInteger(s, 2, radix);
        return {value, value >= 0x1p53};
    }

    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    // The digits without the point, and how many of them stood after it.
    std::string digits;
    long long fractionDigits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            digits += char(s[i]);
            if (point)
                ++fractionDigits;
        } else if (s[i] == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty())
        return {};

    long long exponent = 0;
    if (i < s.size() && (s[i] == u'E' || s[i] == u'e')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) {
            negativeExponent = s[j] == u'-';
            ++j;
        }
        // Far past any double's range, far below the length of any input.
        constexpr long long Cap = 1'000'000'000'000LL;
        while (j < s.size() && isDigit(s[j])) {
            exponent = std::min(Cap, exponent * 10 + (s[j] - u'0'));
            ++j;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    exponent -= fractionDigits;

    // strtod rounds correctly; with no point in the text the locale cannot interfere.
    const std::string number = (negative ? "-" : "") + digits + "e" + std::to_string(exponent);
    return {std::strtod(number.c_str(), nullptr)};
}

// Whether a value read by the program is the one the rules give.
inline bool Agrees(double value, const Reading &expected)
{
    if (!expected.approximate)
        return value == expected.value;
    if (std::isinf(expected.value) || std::isinf(value))
        return value >= 0x1p1000 && expected.value >= 0x1p1000;
    return std::fabs(value - expected.value) <= expected.value * 0x1p-50;
}

// Half to even into -32768..32767; nothing when it does not fit.
inline std::optional<int> RoundToInt16(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return std::nullopt;
    double whole = std::floor(value);
    const double rest = value - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2) != 0))
        whole += 1;
    if (whole < -32768 || whole > 32767)
        return std::nullopt;
    return int(whole);
}

} // namespace reference
