// The time limits a child's or a class's row keeps.
#include "limitcolumns.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace platform {

namespace {

// Builds and runs the SQL that reads and writes the four time limits, for whichever table the
// caller names. The kind gives the column name through LimitColumn, and SelectLimits uses the
// kind's number both as result column and as array index, so this list must stay in the order of
// TestKind's values, starting at 0. UpdateLimit reports through ChildChange whether the row was
// there.
constexpr TestKind Kinds[] = {TestKind::Agari, TestKind::Sagari, TestKind::Barabara,
                              TestKind::Meijin};

} // namespace

QString LimitColumn(TestKind kind)
{
    return QStringLiteral("limit_%1_ms").arg(KindKey(kind));
}

bool SelectLimits(const QSqlDatabase &db, const QString &column, const QString &from, qint32 id,
                  std::array<qint32, 4> &limits, QSqlError &error)
{
    limits.fill(0);
    QStringList columns;
    // With column "c.%1" the first entry is "c.limit_agari_ms".
    for (const TestKind kind : Kinds)
        columns << column.arg(LimitColumn(kind));
    QSqlQuery query(db);
    if (!query.prepare(
                QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1Char(',')), from))) {
        error = query.lastError();
        return false;
    }
    query.bindValue(0, id);
    if (!query.exec()) {
        error = query.lastError();
        return false;
    }
    if (query.next()) {
        for (const TestKind kind : Kinds)
            limits[size_t(kind)] = query.value(int(kind)).toInt();
    }
    error = query.lastError();
    return !error.isValid();
}

ChildChange UpdateLimit(const QSqlDatabase &db, const QString &table, qint32 id, TestKind kind,
                        qint32 ms, QSqlError &error)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?")
                               .arg(table, LimitColumn(kind)))) {
        error = query.lastError();
        return ChildChange::NoRecord;
    }
    // No limit is kept as NULL, for 0 and for a negative ms alike; toInt reads that NULL back as
    // 0.
    query.bindValue(0, ms > 0 ? QVariant(ms) : QVariant());
    query.bindValue(1, id);
    if (!query.exec()) {
        error = query.lastError();
        return ChildChange::NoRecord;
    }
    return query.numRowsAffected() == 1 ? ChildChange::Done : ChildChange::NotFound;
}

} // namespace platform
