// The class table's reads and writes, and a roster's children in the child table.
#include "classtable.h"

#include "limitcolumns.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace platform {

namespace {

// The class of that name, made when it is new; 0 when the record failed.
qint32 classId(QSqlQuery &query, const QString &name, bool &made)
{
    made = false;
    query.prepare(QStringLiteral("SELECT id FROM class WHERE name = ?"));
    query.bindValue(0, name);
    if (!query.exec())
        return 0;
    if (query.next())
        return query.value(0).toInt();
    query.prepare(QStringLiteral("INSERT INTO class (name) VALUES (?)"));
    query.bindValue(0, name);
    if (!query.exec())
        return 0;
    made = true;
    return query.lastInsertId().toInt();
}

} // namespace

bool SelectClasses(const QSqlDatabase &db, QList<ClassRecord> &classes, QSqlError &error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT id, name FROM class ORDER BY name, id"))) {
        error = query.lastError();
        return false;
    }
    while (query.next())
        classes.append({query.value(0).toInt(), query.value(1).toString()});
    error = query.lastError();
    return !error.isValid();
}

bool SelectClassChildren(const QSqlDatabase &db, qint32 classId, QList<ClassChild> &children,
                         QSqlError &error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT id, class_number, name, reading FROM child"
                                      " WHERE class = ? ORDER BY class_number, id"))) {
        error = query.lastError();
        return false;
    }
    query.bindValue(0, classId);
    if (!query.exec()) {
        error = query.lastError();
        return false;
    }
    while (query.next())
        children.append({query.value(0).toInt(), classId, query.value(1).toInt(),
                         query.value(2).toString(), query.value(3).toString()});
    error = query.lastError();
    return !error.isValid();
}

bool InsertRoster(const QSqlDatabase &db, const QList<RosterClass> &classes, RosterChange &change,
                  QSqlError &error)
{
    change = RosterChange();
    QSqlQuery query(db);
    // A school's server has no IMMEDIATE: its transaction waits at the first row it changes.
    if (!query.exec(db.driverName() == QLatin1String("QSQLITE") ? QStringLiteral("BEGIN IMMEDIATE")
                                                                : QStringLiteral("BEGIN"))) {
        error = query.lastError();
        return false;
    }
    auto fail = [&] {
        error = query.lastError();
        query.exec(QStringLiteral("ROLLBACK"));
        change = RosterChange();
        return false;
    };
    for (const RosterClass &list : classes) {
        bool made = false;
        const qint32 id = classId(query, list.name, made);
        if (id == 0)
            return fail();
        QList<ClassChild> before;
        if (!SelectClassChildren(db, id, before, error)) {
            query.exec(QStringLiteral("ROLLBACK"));
            change = RosterChange();
            return false;
        }
        QList<int> listed;
        for (const ClassChild &child : list.children) {
            listed << child.number;
            const auto kept =
                    std::find_if(before.cbegin(), before.cend(), [&child](const ClassChild &c) {
                        return c.number == child.number;
                    });
            if (kept == before.cend()) {
                query.prepare(QStringLiteral("INSERT INTO child (name, class, class_number,"
                                             " reading) VALUES (?, ?, ?, ?)"));
                query.bindValue(0, child.name);
                query.bindValue(1, id);
                query.bindValue(2, child.number);
                // NOT NULL: an empty reading is '', never NULL.
                query.bindValue(3, child.reading.isEmpty() ? QStringLiteral("") : child.reading);
                if (!query.exec())
                    return fail();
                ++change.added;
            } else if (kept->name != child.name || kept->reading != child.reading) {
                query.prepare(
                        QStringLiteral("UPDATE child SET name = ?, reading = ? WHERE id = ?"));
                query.bindValue(0, child.name);
                query.bindValue(1, child.reading.isEmpty() ? QStringLiteral("") : child.reading);
                query.bindValue(2, kept->id);
                if (!query.exec())
                    return fail();
                ++change.renamed;
            } else {
                ++change.unchanged;
            }
        }
        for (const ClassChild &child : std::as_const(before)) {
            if (!listed.contains(child.number))
                ++change.notInList;
        }
        change.classes.append({id, list.name});
    }
    if (!query.exec(QStringLiteral("COMMIT")))
        return fail();
    change.done = true;
    return true;
}

bool SelectClassLimits(const QSqlDatabase &db, qint32 classId, std::array<qint32, 4> &limits,
                       QSqlError &error)
{
    return SelectLimits(db, QStringLiteral("%1"), QStringLiteral("class WHERE id = ?"), classId,
                        limits, error);
}

ChildChange UpdateClassLimit(const QSqlDatabase &db, qint32 classId, TestKind kind, qint32 ms,
                             QSqlError &error)
{
    return UpdateLimit(db, QStringLiteral("class"), classId, kind, ms, error);
}

} // namespace platform
