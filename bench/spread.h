#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace bench {

// The median, 99th percentile and worst of a set of durations.
struct Spread
{
    double medianMs = 0;
    double p99Ms = 0;
    double maxMs = 0;
    size_t count = 0;
};

Spread spread(std::vector<qint64> ns);

} // namespace bench
