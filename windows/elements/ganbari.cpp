#include "ganbari.h"

#include "carddrawing.h"
#include "platform/record/recordstore.h"

#include <QPainter>
#include <QRectF>

#include <algorithm>

namespace ganbari {

bool Month::done(const QDate &day) const
{
    const qint64 index = first.daysTo(day);
    return index >= 0 && index < finishedDays.size() && finishedDays[index] > 0;
}

int Month::daysDone() const
{
    return int(std::count_if(finishedDays.begin(), finishedDays.end(),
                             [](int lessons) { return lessons > 0; }));
}

int RunOfDays(const QDate &today, const std::function<bool(const QDate &)> &done)
{
    // Today still counts as open: the run is not broken before the day is over.
    QDate day = done(today) ? today : today.addDays(-1);
    int run = 0;
    // A year is as far as a child's run is worth looking.
    while (run < 366 && done(day)) {
        ++run;
        day = day.addDays(-1);
    }
    return run;
}

int ColumnOf(const QDate &day)
{
    return day.dayOfWeek() % 7;
}

QString WeekdayName(int column)
{
    return QString(QStringLiteral("日月火水木金土").at(column));
}

int WeeksOf(const QDate &first)
{
    return (ColumnOf(first) + first.daysInMonth() + 6) / 7;
}

QString DayName(const QDate &day, bool done)
{
    return QStringLiteral("%1月%2日 %3")
            .arg(day.month())
            .arg(day.day())
            .arg(done ? QStringLiteral("できた") : QStringLiteral("まだ"));
}

Month ReadMonth(const QDate &today)
{
    Month month;
    const platform::LessonMonth read = platform::ReadLessonMonth(today);
    month.first = read.first;
    month.finishedDays = read.finishedDays;
    month.minutes = read.minutes;
    month.today = today;
    QList<platform::LessonMonth> earlier;
    month.run = RunOfDays(today, [&](const QDate &day) {
        if (day >= month.first)
            return month.done(day);
        const QDate first(day.year(), day.month(), 1);
        auto it = std::find_if(earlier.begin(), earlier.end(),
                               [&](const platform::LessonMonth &m) { return m.first == first; });
        if (it == earlier.end()) {
            earlier.append(platform::ReadLessonMonth(first));
            it = earlier.end() - 1;
        }
        const qint64 index = it->first.daysTo(day);
        return index >= 0 && index < it->finishedDays.size() && it->finishedDays[index] > 0;
    });
    return month;
}

QString RunText(int run)
{
    return run > 0 ? QStringLiteral("%1にち つづいてるよ！").arg(run)
                   : QStringLiteral("きょうから はじめよう！");
}

QString Title(const QDate &first)
{
    return QStringLiteral("がんばりカード %1がつ").arg(first.month());
}

void DrawStamp(QPainter &painter, const QRectF &box, int day)
{
    const qreal side = std::min(box.width(), box.height());
    const QRectF square(box.center() - QPointF(side, side) / 2, QSizeF(side, side));
    const QColor red(0xE8, 0x1E, 0x2C);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.center());
    painter.rotate(day % 3 == 0 ? -12 : day % 3 == 1 ? 8 : -4);
    painter.translate(-square.center());
    painter.setPen(QPen(red, std::max(1.0, side * 0.06)));
    painter.setBrush(QColor(0xFF, 0xF0, 0xF4, 0xD0));
    painter.drawEllipse(square.adjusted(side * 0.05, side * 0.05, -side * 0.05, -side * 0.05));
    painter.setPen(
            QPen(red, std::max(0.8, side * 0.04), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0xFF, 0x8C, 0xB4));
    const qreal inset = side * 0.2;
    painter.drawPath(carddrawing::Sakura(square.adjusted(inset, inset, -inset, -inset)));
    painter.restore();
}

} // namespace ganbari
