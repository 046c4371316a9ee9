// Connections to the school's server.
#include "schoolserver.h"

#include "platform/record/recordplace.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace platform {

// On success db holds the open connection. On failure db is left invalid, the name is unregistered
// and why is filled.
bool ConnectServer(QSqlDatabase &db, const QString &connectionName, const ServerAddress &address,
                   const QString &purpose, QString &why, const QString &password)
{
    // Checked first: addDatabase would complain on standard error in several lines.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        why = QStringLiteral("Qt's PostgreSQL driver is not installed (Debian package "
                             "libqt6sql6-psql)");
        return false;
    }
    db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    // Fields left unset fall to libpq's own defaults, such as its environment variables. A port of
    // 0 counts as unset.
    if (!address.host.isEmpty())
        db.setHostName(address.host);
    if (address.port > 0)
        db.setPort(address.port);
    if (!address.user.isEmpty())
        db.setUserName(address.user);
    if (!address.database.isEmpty())
        db.setDatabaseName(address.database);
    if (!password.isEmpty())
        db.setPassword(password);
    // The server's list of connections says which of tovik's each one is.
    QString options = address.options;
    // A name already in the address's options wins. Qt splits options at semicolons, so the
    // leading one does no harm when options is empty.
    if (!options.contains(QLatin1String("application_name=")))
        options += QStringLiteral(";application_name=tovik-%1").arg(purpose);
    db.setConnectOptions(options);
    if (db.open())
        return true;
    // Read before DisconnectServer, which replaces db and its last error with it.
    why = db.lastError().databaseText().simplified();
    if (why.isEmpty())
        why = db.lastError().text().simplified();
    DisconnectServer(db, connectionName);
    return false;
}

bool IsRefusedByServer(const QSqlError &error)
{
    return error.nativeErrorCode() == QLatin1String("42501");
}

void LimitWaits(QSqlDatabase &db)
{
    QSqlQuery query(db);
    // In milliseconds, so 8 seconds; it lasts for this session only, so a reopened connection
    // needs it set again.
    query.exec(QStringLiteral("SET statement_timeout = 8000"));
}

void DisconnectServer(QSqlDatabase &db, const QString &connectionName)
{
    if (db.isValid())
        db.close();
    // removeDatabase warns of a connection still in use while a handle or query refers to it, so
    // db lets go first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace platform
