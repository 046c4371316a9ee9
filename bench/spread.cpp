/*
 * Sorts durations in nanoseconds and reads nearest-rank percentiles from them in milliseconds; an
 * empty set gives zeros.
 */
#include "spread.h"

#include <algorithm>
#include <cmath>

namespace bench {

Spread spread(std::vector<qint64> ns)
{
    Spread s;
    s.count = ns.size();
    if (ns.empty())
        return s;
    std::sort(ns.begin(), ns.end());
    auto at = [&](double q) {
        // Rank to index: 10 samples at 0.5 give rank 5, index 4.
        const size_t index = size_t(std::ceil(q * double(ns.size()))) - 1;
        return double(ns[std::min(index, ns.size() - 1)]) / 1e6;
    };
    s.medianMs = at(0.5);
    s.p99Ms = at(0.99);
    s.maxMs = double(ns.back()) / 1e6;
    return s;
}

} // namespace bench
