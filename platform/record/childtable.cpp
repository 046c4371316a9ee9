// The child table's reads and writes, and a child's removal from every table.
#include "childtable.h"

#include "limitcolumns.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace platform {

namespace {

// Another child's of the family the same but for case: one name, one child. A class's
// children are told apart by their numbers. False when the names cannot be read.
bool nameTaken(const QSqlDatabase &db, const QString &name, qint32 except, bool &taken,
               QSqlError &error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    taken = false;
    if (!query.exec(QStringLiteral("SELECT id, name FROM child WHERE class IS NULL"))) {
        error = query.lastError();
        return false;
    }
    const QString folded = name.toCaseFolded();
    while (query.next()) {
        if (query.value(0).toInt() != except && query.value(1).toString().toCaseFolded() == folded)
            taken = true;
    }
    error = query.lastError();
    return !error.isValid();
}

} // namespace

bool SelectChildren(const QSqlDatabase &db, QList<ChildRecord> &children, QSqlError &error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT id, name FROM child ORDER BY id"))) {
        error = query.lastError();
        return false;
    }
    while (query.next())
        children.append({query.value(0).toInt(), query.value(1).toString()});
    return true;
}

bool SelectFirstChild(const QSqlDatabase &db, qint32 &id, QSqlError &error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT min(id) FROM child")) || !query.next()) {
        error = query.lastError();
        return false;
    }
    id = query.value(0).toInt();
    return true;
}

bool ChildExists(const QSqlDatabase &db, qint32 id, bool &exists, QSqlError &error)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT id FROM child WHERE id = ?"));
    query.bindValue(0, id);
    if (!query.exec()) {
        error = query.lastError();
        return false;
    }
    exists = query.next();
    return true;
}

ChildChange InsertChild(const QSqlDatabase &db, const QString &name, qint32 *id, QSqlError &error)
{
    bool taken = false;
    if (!nameTaken(db, name, 0, taken, error))
        return ChildChange::NoRecord;
    if (taken)
        return ChildChange::Duplicate;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("INSERT INTO child (name) VALUES (?)"))) {
        error = query.lastError();
        return ChildChange::NoRecord;
    }
    query.bindValue(0, name);
    if (!query.exec()) {
        error = query.lastError();
        return ChildChange::NoRecord;
    }
    if (id)
        *id = query.lastInsertId().toInt();
    return ChildChange::Done;
}

ChildChange UpdateChildName(const QSqlDatabase &db, qint32 id, const QString &name,
                            QSqlError &error)
{
    bool taken = false;
    if (!nameTaken(db, name, id, taken, error))
        return ChildChange::NoRecord;
    if (taken)
        return ChildChange::Duplicate;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("UPDATE child SET name = ? WHERE id = ?"))) {
        error = query.lastError();
        return ChildChange::NoRecord;
    }
    query.bindValue(0, name);
    query.bindValue(1, id);
    if (!query.exec()) {
        error = query.lastError();
        return ChildChange::NoRecord;
    }
    return query.numRowsAffected() == 1 ? ChildChange::Done : ChildChange::NotFound;
}

ChildChange DeleteChild(const QSqlDatabase &db, qint32 id, QSqlError &error)
{
    QSqlQuery query(db);
    auto fail = [&] {
        error = query.lastError();
        query.exec(QStringLiteral("ROLLBACK"));
        return ChildChange::NoRecord;
    };
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fail();
    auto done = [&](ChildChange change) {
        if (!query.exec(QStringLiteral("COMMIT")))
            return fail();
        return change;
    };
    if (!query.exec(QStringLiteral("SELECT count(*), total(id = %1) FROM child").arg(id))
        || !query.next())
        return fail();
    if (query.value(1).toInt() == 0)
        return done(ChildChange::NotFound);
    if (query.value(0).toInt() < 2)
        return done(ChildChange::LastChild);
    // Every table that keeps a child's rows, also those of later versions.
    if (!query.exec(QStringLiteral("SELECT m.name FROM sqlite_master AS m, "
                                   "pragma_table_info(m.name) AS c WHERE m.type = 'table' "
                                   "AND m.name <> 'child' AND c.name = 'child'")))
        return fail();
    QStringList tables;
    while (query.next())
        tables << query.value(0).toString();
    for (const QString &table : std::as_const(tables)) {
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        if (!query.exec(QStringLiteral("DELETE FROM \"%1\" WHERE child = %2").arg(quoted).arg(id)))
            return fail();
    }
    if (!query.exec(QStringLiteral("DELETE FROM child WHERE id = %1").arg(id)))
        return fail();
    return done(ChildChange::Done);
}

bool SelectChildLimits(const QSqlDatabase &db, qint32 id, std::array<qint32, 4> &limits,
                       QSqlError &error)
{
    // The child's own, or else her class's.
    return SelectLimits(db, QStringLiteral("coalesce(child.%1, class.%1)"),
                        QStringLiteral("child LEFT JOIN class ON class.id = child.class"
                                       " WHERE child.id = ?"),
                        id, limits, error);
}

ChildChange UpdateChildLimit(const QSqlDatabase &db, qint32 id, TestKind kind, qint32 ms,
                             QSqlError &error)
{
    return UpdateLimit(db, QStringLiteral("child"), id, kind, ms, error);
}

} // namespace platform
