#include "wallclock.h"

namespace platform {

namespace {

std::function<QDateTime()> g_replacement;

} // namespace

QDateTime WallNowUtc()
{
    return g_replacement ? g_replacement().toUTC() : QDateTime::currentDateTimeUtc();
}

QDate WallToday()
{
    return WallNowUtc().toLocalTime().date();
}

void SetWallClock(std::function<QDateTime()> nowUtc)
{
    g_replacement = std::move(nowUtc);
}

} // namespace platform
