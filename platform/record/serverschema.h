#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// The school's record on a PostgreSQL server: its schema steps, in step with the file's,
// and the columns the computers send their rows in.
namespace platform {

// The server's steps; ServerMigrationSteps()[i] takes it from version i to i + 1. The
// versions are the file's: the same tables and columns, in the server's own types, with ids
// made on the computers.
const QList<QStringList> &ServerMigrationSteps();

// What a computer sends, each row with an id of its own making (a UUID): sent twice, it is
// kept once.
enum class SentKind { Answer, Test, Lesson };
constexpr SentKind SentKinds[] = {SentKind::Answer, SentKind::Test, SentKind::Lesson};
QString SentTable(SentKind kind);
// The id first, then the child; times as UTC ISO 8601 texts with milliseconds.
const QStringList &SentColumns(SentKind kind);
// The time column each kind is read in order of.
QString SentTimeColumn(SentKind kind);

enum class ServerSchema { Current, Newer, Failed };

// Brings the server's schema up to this program's, under an advisory lock held to the end of
// one transaction: of the computers started together, the first makes it and the others
// find it made. A server at a newer version is left as it is. why says what failed.
ServerSchema MigrateServer(QSqlDatabase &db, const QString &computer, QString &why);

} // namespace platform
