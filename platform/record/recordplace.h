#pragma once

#include <QString>

// Where the record is kept: this computer's own file, or a school's PostgreSQL server named
// by the setting Record (the environment's TOVIK_RECORD first, then the user's Mivalo.ini,
// then the system's in $XDG_CONFIG_DIRS, /etc/xdg when unset).
namespace platform {

// A server's address as Qt's driver takes it. The password is never part of it: libpq finds
// it in ~/.pgpass or a service file.
struct ServerAddress
{
    QString host; // a name, an address, or a folder holding the server's socket
    int port = -1;
    QString user;
    QString database;
    // libpq's own keywords (sslmode=require;connect_timeout=3), as setConnectOptions takes.
    QString options;
};

struct RecordPlace
{
    enum class Kind { File, Server };
    Kind kind = Kind::File;
    // The setting as written, for messages.
    QString uri;
    // Server: where the setting came from (the variable or the file).
    QString source;
    ServerAddress address;
    // Not empty: the setting names a server but cannot be used, for this reason; the answers
    // are kept on the computer until it is mended.
    QString wrong;
};

RecordPlace ChosenRecordPlace();
// postgresql://USER@HOST:PORT/DB?sslmode=...; false, with why, for anything else.
bool ParseServerUri(const QString &uri, ServerAddress &address, QString &why);

} // namespace platform
