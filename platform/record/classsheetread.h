#pragma once

#include <QDate>

class QSqlDatabase;
class QSqlError;

// The 九九検定表's read of the record: every child of a class, her facts, tests and days.
namespace platform {

struct ClassSheet;

// False, with sheet half read, when the record cannot be read.
bool ReadSheet(const QSqlDatabase &db, qint32 classId, const QDate &weekStart, ClassSheet &sheet,
               QSqlError &error);
// The local date of a time the record keeps (UTC, ISO 8601 with milliseconds), each on its own
// offset.
QDate LocalDayOf(const QString &utc);

} // namespace platform
