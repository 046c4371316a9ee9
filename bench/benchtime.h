#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

// The bench's time: the steady clock, and how long a part takes on it.
namespace bench {

qint64 steadyNs();
double steadyMs();
qint64 timedNs(const std::function<void()> &part);
double timedMs(const std::function<void()> &part);
double median(std::vector<double> values);
// The largest of values, 0 for none.
double longest(const std::vector<double> &values);

} // namespace bench
