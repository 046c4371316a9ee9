#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

// The date and time of the world outside, as the record dates answers and the lesson counts
// its days. Apart from the program's own monotonic clock (pacing.h), which only measures.
namespace platform {

// Now, in UTC.
QDateTime WallNowUtc();
// Today's date where the computer is.
QDate WallToday();
// A test or a simulation sets its own; an empty one puts the system's back.
void SetWallClock(std::function<QDateTime()> nowUtc);

} // namespace platform
