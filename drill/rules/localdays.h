#pragma once

#include <QDateTime>

namespace tovikbas {

// Whole local days counted from the epoch, each instant by its own offset from UTC in the
// zone of a given moment: an answer given in summer time falls on its own summer day, not on
// the day today's winter offset would put it on.
class LocalDays
{
public:
    LocalDays() = default;
    explicit LocalDays(const QDateTime &zoneOf);

    qint64 dayOf(qint64 utcMs) const;

private:
    QDateTime m_zoneOf;
    // Offsets change only at whole quarter hours of UTC: one looked up serves the answers of
    // its quarter, and the record's answers come in lessons of a few minutes.
    mutable qint64 m_quarter = -1;
    mutable qint64 m_offsetMs = 0;
    mutable bool m_known = false;
};

} // namespace tovikbas
