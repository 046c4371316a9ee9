// libFuzzer target: the program's number reading against the plain reading of the rules.
// The first byte picks how the rest is decoded (UTF-16 reaches the full-width forms,
// UTF-8 the texts a settings file holds); any disagreement aborts with the input shown.

#include "drill/numericprefix.h"
#include "numericprefix_reference.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

std::optional<int> programRounding(double value)
{
    try {
        return tovikbas::RoundToInt16(value);
    } catch (const tovikbas::Overflow &) {
        return std::nullopt;
    }
}

void printRounding(const char *who, const std::optional<int> &rounded)
{
    if (rounded)
        std::fprintf(stderr, "%s %d\n", who, *rounded);
    else
        std::fprintf(stderr, "%s overflow\n", who);
}

[[noreturn]] void disagree(const QString &text, const char *what)
{
    std::fprintf(stderr, "\n%s for the text (UTF-8) \"%s\", code units:", what,
                 text.toUtf8().constData());
    for (QChar c : text)
        std::fprintf(stderr, " %04x", c.unicode());
    std::fprintf(stderr, "\n");
    std::abort();
}

void checkRounding(double value)
{
    const std::optional<int> program = programRounding(value);
    const std::optional<int> expected = reference::RoundToInt16(value);
    if (program != expected) {
        std::fprintf(stderr, "\nRoundToInt16(%.17g) disagrees\n", value);
        printRounding("program:  ", program);
        printRounding("reference:", expected);
        std::abort();
    }
}

void checkText(const QString &text)
{
    const double value = tovikbas::NumericPrefix(text);
    const std::u16string units(reinterpret_cast<const char16_t *>(text.utf16()),
                               size_t(text.size()));
    const reference::Reading expected = reference::NumericPrefix(units);
    if (!reference::Agrees(value, expected)) {
        std::fprintf(stderr, "\nprogram:   %.17g\nreference: %.17g\n", value, expected.value);
        disagree(text, "NumericPrefix disagrees");
    }
    if (expected.approximate)
        return;
    const std::optional<int> program = programRounding(value);
    if (program != reference::RoundToInt16(expected.value)) {
        printRounding("program:  ", program);
        printRounding("reference:", reference::RoundToInt16(expected.value));
        disagree(text, "RoundToInt16(NumericPrefix) disagrees");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    QString text;
    if (data[0] & 1) {
        text.resize(length / 2);
        std::memcpy(text.data(), bytes, size_t(length / 2) * 2);
    } else {
        text = QString::fromUtf8(bytes, length);
    }
    checkText(text);

    // The same bytes as a double reach the rounding's corners: halves, NaN, the range ends.
    if (length >= qsizetype(sizeof(double))) {
        double value;
        std::memcpy(&value, bytes, sizeof value);
        checkRounding(value);
    }
    return 0;
}
