#pragma once

#include "platform/record/recordplace.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QSqlError;

namespace platform {

// The teacher's own login to the school's server, beside the computers' one, opened behind
// the parent's hold for as long as the teacher is signed in: the changes of the class go
// through it, as the computers' role may not make them. A password given is kept here, in
// memory only, to open the connection again after the server was away; signing out forgets it.
class TeacherLink
{
public:
    explicit TeacherLink(const QString &connectionName);
    ~TeacherLink();
    TeacherLink(const TeacherLink &) = delete;
    TeacherLink &operator=(const TeacherLink &) = delete;

    // Opens the connection as user, on the computers' server and database; false, with why in
    // the teacher's words and the server's reason, when the server refuses the login or the
    // login may not keep the class. The one signed in before is signed out first.
    bool signIn(const ServerAddress &server, const QString &user, const QString &password,
                QString &why);
    void signOut();
    bool signedIn() const { return !m_user.isEmpty(); }
    QString user() const { return m_user; }

    // work on the teacher's connection, opened again once when it was lost; false with the
    // error while the server is away.
    bool run(const std::function<bool(QSqlDatabase &, QSqlError &)> &work, QSqlError &error);

private:
    bool connect(QString &why);
    void disconnect();

    QString m_connectionName;
    ServerAddress m_address;
    QString m_user;
    QString m_password;
    QSqlDatabase m_db;
};

} // namespace platform
