#pragma once

#include <QtGlobal>

class QString;

namespace tovikbas {

// A value that does not fit the integer it is turned into.
struct Overflow
{
};

// The value of the leading number of a text, read the way the settings and the answer
// box need: blanks anywhere are skipped, '&H'/'&O' give hexadecimal/octal integers,
// otherwise sign, digits, one point and an exponent; the first character that does not
// fit ends the number, and no digit at all reads as 0. Full-width forms, as an input
// method types them, count as their ASCII forms.
double NumericPrefix(const QString &text);

// Round half to even into a signed 16-bit integer; throws Overflow.
qint16 RoundToInt16(double value);

} // namespace tovikbas
