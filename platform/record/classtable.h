#pragma once

#include "platform/record/recordstore.h"

#include <QList>

#include <array>

class QSqlDatabase;
class QSqlError;

// The class table's reads and writes, and a roster's children in the child table.
namespace platform {

bool SelectClasses(const QSqlDatabase &db, QList<ClassRecord> &classes, QSqlError &error);
bool SelectClassChildren(const QSqlDatabase &db, qint32 classId, QList<ClassChild> &children,
                         QSqlError &error);
// One transaction; change.done false with its error and nothing changed when any of it fails.
// False only when the record failed (error set); a roster the record refuses is change.error.
bool InsertRoster(const QSqlDatabase &db, const QList<RosterClass> &classes, RosterChange &change,
                  QSqlError &error);
bool SelectClassLimits(const QSqlDatabase &db, qint32 classId, std::array<qint32, 4> &limits,
                       QSqlError &error);
// ms 0 stores none.
ChildChange UpdateClassLimit(const QSqlDatabase &db, qint32 classId, TestKind kind, qint32 ms,
                             QSqlError &error);

} // namespace platform
