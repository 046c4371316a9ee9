#pragma once

#include <QString>

// Why a school's record cannot be used now, told apart so that the teacher's page can say
// what to do about it; the words of the moment go beside it.
namespace platform {

enum class SchoolProblem {
    None,
    WrongAddress,      // the setting Record is not an address tovik can use
    PasswordInAddress, // the setting holds a password, which it must not
    NoDriver,          // Qt's PostgreSQL driver is not installed
    Unreachable,       // no server answered at the address
    UnknownDatabase,   // the server has no database of that name
    LoginRefused,      // the server refused the login: the password, the user, pg_hba.conf
    NewerServer,       // the server's tables are a newer tovik's; nothing is written to them
    NotPermitted,      // the login may not read or add to the record's tables
    SchemaFailed,      // the tables could not be read or brought up to date otherwise
    Lost,              // the connection broke while the answers were being sent
    RowsRefused,       // the server, still there, refused the answers
    QueueTrouble,      // this computer's queue cannot be read or written
};

// What a failed connection's reason tells: libpq's words and the server's, in English or in
// Japanese, as the locales of the computer and of the server have them.
SchoolProblem ConnectionProblem(const QString &why);
// A failed statement's: NotPermitted for a right the login lacks, otherwise as given.
SchoolProblem StatementProblem(const QString &why, SchoolProblem otherwise);

// Whether the setting as written holds a password.
bool AddressHoldsPassword(const QString &uri);
// The setting as written with its password, if any, put out of sight; also for one that is
// not an address at all.
QString AddressShown(const QString &uri);

} // namespace platform
