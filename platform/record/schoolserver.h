#pragma once

#include <QString>

class QSqlDatabase;

namespace platform {

struct ServerAddress;

// Opens a connection to the school's server named connectionName on this thread; false, with
// why in words a teacher can act on, when it cannot be had. Qt's driver missing is said too.
bool ConnectServer(QSqlDatabase &db, const QString &connectionName, const ServerAddress &address,
                   const QString &purpose, QString &why);
// Closes it and lets the name go.
void DisconnectServer(QSqlDatabase &db, const QString &connectionName);

} // namespace platform
