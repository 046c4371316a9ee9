/*
 * Turns UTC milliseconds into a local day number by adding the zone's offset at that instant and
 * dividing by a day's length. dayOf keeps the last quarter hour's offset in mutable members, so
 * even const calls write to the object.
 */
#include "drill/rules/localdays.h"

#include <QTimeZone>

namespace tovikbas {

namespace {

constexpr qint64 DayMs = 86'400'000;
constexpr qint64 QuarterMs = 900'000;

// Rounds down where plain division rounds towards zero: -1 by DayMs gives -1, not 0.
qint64 floorDiv(qint64 value, qint64 by)
{
    return value / by - (value % by < 0 ? 1 : 0);
}

} // namespace

LocalDays::LocalDays(const QDateTime &zoneOf) : m_zoneOf(zoneOf) { }

qint64 LocalDays::dayOf(qint64 utcMs) const
{
    const qint64 quarter = floorDiv(utcMs, QuarterMs);
    if (!m_known || quarter != m_quarter) {
        QDateTime there;
        switch (m_zoneOf.timeSpec()) {
        case Qt::TimeZone:
            there = QDateTime::fromMSecsSinceEpoch(utcMs, m_zoneOf.timeZone());
            break;
        case Qt::LocalTime:
            there = QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime);
            break;
        default:
            there = QDateTime::fromMSecsSinceEpoch(utcMs, Qt::OffsetFromUTC,
                                                   m_zoneOf.offsetFromUtc());
            break;
        }
        m_offsetMs = qint64(there.offsetFromUtc()) * 1000;
        m_quarter = quarter;
        m_known = true;
    }
    return floorDiv(utcMs + m_offsetMs, DayMs);
}

} // namespace tovikbas
