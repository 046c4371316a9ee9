#pragma once

#include <QList>
#include <QStringList>

class QSqlError;
class QSqlQuery;

// The record's schema: the statements that bring a file from each version to the next, and
// running them on a file.
namespace platform {

// The schema this program writes; each version has one step from the one before.
constexpr int RecordSchemaVersion = 6;
// RecordMigrationSteps()[i] takes a file from version i to i + 1.
const QList<QStringList> &RecordMigrationSteps();

// Brings the file query runs on from version up to RecordSchemaVersion. Every step is in a
// transaction of its own, its version stored with it: a kill during a migration leaves the
// file at the step before. A file already up to date gets an empty one, which takes the
// lock now.
bool MigrateRecord(QSqlQuery &query, int version, QSqlError &error);

} // namespace platform
