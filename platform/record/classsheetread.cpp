// The 九九検定表's read: each child of the class as the card reads her, without the days'
// chart, and when she practised.
#include "classsheetread.h"

#include "platform/record/classtable.h"
#include "platform/record/recordstore.h"
#include "platform/record/summaryread.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace platform {

QDate LocalDayOf(const QString &utc)
{
    return QDateTime::fromString(utc, Qt::ISODateWithMs).toLocalTime().date();
}

bool ReadSheet(const QSqlDatabase &db, qint32 classId, const QDate &weekStart, ClassSheet &sheet,
               QSqlError &error)
{
    QList<ClassChild> children;
    if (!SelectClassChildren(db, classId, children, error))
        return false;
    QSqlQuery last(db);
    last.setForwardOnly(true);
    QSqlQuery week(db);
    week.setForwardOnly(true);
    if (!last.prepare(QStringLiteral("SELECT max(answered_at) FROM answer WHERE child = ?"))
        || !week.prepare(QStringLiteral("SELECT answered_at FROM answer WHERE child = ?"
                                        " AND answered_at >= ?"))) {
        error = last.lastError().isValid() ? last.lastError() : week.lastError();
        return false;
    }
    const QString weekFrom = weekStart.startOfDay().toUTC().toString(Qt::ISODateWithMs);
    for (const ClassChild &child : std::as_const(children)) {
        RecordSummary summary = EmptySummary(weekStart, 0);
        if (!ReadSummary(db, child.id, summary, error))
            return false;
        ClassSheetRow row;
        row.child = child;
        row.facts = summary.facts;
        row.tests = summary.tests;
        last.bindValue(0, child.id);
        if (!last.exec() || !last.next()) {
            error = last.lastError();
            return false;
        }
        if (!last.value(0).isNull())
            row.lastDay = LocalDayOf(last.value(0).toString());
        week.bindValue(0, child.id);
        week.bindValue(1, weekFrom);
        if (!week.exec()) {
            error = week.lastError();
            return false;
        }
        QSet<QDate> days;
        while (week.next())
            days.insert(LocalDayOf(week.value(0).toString()));
        if (week.lastError().isValid()) {
            error = week.lastError();
            return false;
        }
        row.daysThisWeek = int(days.size());
        sheet.rows.append(std::move(row));
    }
    return true;
}

} // namespace platform
