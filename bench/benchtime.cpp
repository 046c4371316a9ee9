/*
 * Reads the steady clock in whole nanoseconds or fractional milliseconds, times a callable by the
 * difference of two readings, and reduces a set of timings to one figure.
 */
#include "benchtime.h"

#include <algorithm>
#include <chrono>

namespace bench {

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

double steadyMs()
{
    return std::chrono::duration<double, std::milli>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

qint64 timedNs(const std::function<void()> &part)
{
    const qint64 start = steadyNs();
    part();
    return steadyNs() - start;
}

double timedMs(const std::function<void()> &part)
{
    return double(timedNs(part)) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With an even count this is the upper of the two middle values: of 8 sorted values, index 4,
    // the fifth.
    return values.empty() ? 0 : values[values.size() / 2];
}

double longest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

} // namespace bench
