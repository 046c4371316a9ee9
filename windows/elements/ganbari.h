#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QPainter;
class QRectF;

// The がんばりカード's month, drawn alike on the screen and on paper.
namespace ganbari {

struct Month
{
    QDate first;             // the month's first day
    QList<int> finishedDays; // finished lessons on each day, from the first
    QDate today;
    int run = 0; // days in a row up to today, or up to yesterday while today is still open
    int minutes = 0;

    bool done(const QDate &day) const;
    int daysDone() const;
};

// Days in a row with a finished lesson, ending today or, before today's, yesterday.
int RunOfDays(const QDate &today, const std::function<bool(const QDate &)> &done);
// The chosen child's month of today from the record, with the run; a run reaching back
// over the first of the month reads the months before, one at a time and only then.
Month ReadMonth(const QDate &today);

// Japanese calendars start the week on Sunday: 0 for 日 to 6 for 土.
int ColumnOf(const QDate &day);
QString WeekdayName(int column);
// The weeks the month's days fill, 4 to 6.
int WeeksOf(const QDate &first);
// "12月21日 できた" or "12月20日 まだ".
QString DayName(const QDate &day, bool done);
QString RunText(int run);
QString Title(const QDate &first);

// The day's stamp, a little askew as a hand presses it, each day a little differently.
void DrawStamp(QPainter &painter, const QRectF &box, int day);

} // namespace ganbari
