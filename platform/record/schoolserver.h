#pragma once

#include <QString>

class QSqlDatabase;
class QSqlError;

namespace platform {

struct ServerAddress;

// Opens a connection to the school's server named connectionName on this thread; false, with
// why in words a teacher can act on, when it cannot be had. Qt's driver missing is said too.
// Without a password libpq finds one in ~/.pgpass or a service file; one given is held by
// the connection alone, in memory.
bool ConnectServer(QSqlDatabase &db, const QString &connectionName, const ServerAddress &address,
                   const QString &purpose, QString &why, const QString &password = QString());
// The server refused the statement to this login (SQLSTATE 42501): the computers' role may not
// change the class, only a teacher's may.
bool IsRefusedByServer(const QSqlError &error);
// On a connection whose statements a window waits for: each gives up after a few seconds on a
// server that is locked or overloaded, rather than freeze the window meanwhile.
void LimitWaits(QSqlDatabase &db);
// Closes it and lets the name go.
void DisconnectServer(QSqlDatabase &db, const QString &connectionName);

} // namespace platform
