#pragma once

#include <utility>

namespace bench {

// For its life, the program's own waits, or the literal pump-sleep-pump reading of them
// (LiteralClock) as the baseline.
class PacingScope
{
public:
    explicit PacingScope(bool literal);
    ~PacingScope();
    PacingScope(const PacingScope &) = delete;
    PacingScope &operator=(const PacingScope &) = delete;
};

// What measure() finds with the program's waits, then with the literal ones; each way
// starts a schedule of its own.
template<typename Measure>
auto bothWays(const Measure &measure)
{
    std::pair<decltype(measure()), decltype(measure())> found;
    {
        PacingScope pacing(false);
        found.first = measure();
    }
    {
        PacingScope pacing(true);
        found.second = measure();
    }
    return found;
}

} // namespace bench
