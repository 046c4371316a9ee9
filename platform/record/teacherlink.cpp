// The teacher's login to the school's server, on the record's thread.
#include "teacherlink.h"

#include "platform/record/schoolserver.h"

#include <QSqlError>
#include <QSqlQuery>

namespace platform {

namespace {

// Overwritten before it is let go: the text of a password lingers in no freed memory of ours.
void forget(QString &secret)
{
    if (!secret.isEmpty() && !secret.isDetached())
        secret = QString();
    secret.fill(QChar(u'\0'));
    secret.clear();
}

} // namespace

TeacherLink::TeacherLink(const QString &connectionName) : m_connectionName(connectionName) { }

TeacherLink::~TeacherLink()
{
    signOut();
}

bool TeacherLink::signIn(const ServerAddress &server, const QString &user, const QString &password,
                         QString &why)
{
    signOut();
    m_address = server;
    m_address.user = user;
    m_password = password;
    if (!connect(why)) {
        forget(m_password);
        return false;
    }
    // A login that may not keep the roster is no teacher's: its changes would all be refused.
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SELECT has_table_privilege('child', 'UPDATE')"))
        || !query.next()) {
        why = QStringLiteral("サーバーの記録を読めませんでした（%1）。")
                      .arg(query.lastError().text().simplified());
        query = QSqlQuery();
        disconnect();
        forget(m_password);
        return false;
    }
    if (!query.value(0).toBool()) {
        why = QStringLiteral("「%1」は先生の名前ではありません（名簿を変えられない名前です）。"
                             "先生の名前で入ってください。")
                      .arg(user);
        query = QSqlQuery();
        disconnect();
        forget(m_password);
        return false;
    }
    m_user = user;
    return true;
}

void TeacherLink::signOut()
{
    disconnect();
    forget(m_password);
    m_user.clear();
    m_address = ServerAddress();
}

bool TeacherLink::connect(QString &why)
{
    QString reason;
    if (ConnectServer(m_db, m_connectionName, m_address, QStringLiteral("teacher"), reason,
                      m_password)) {
        LimitWaits(m_db);
        return true;
    }
    why = QStringLiteral("先生の名前で入れませんでした（サーバーの答え: %1）。").arg(reason);
    return false;
}

void TeacherLink::disconnect()
{
    DisconnectServer(m_db, m_connectionName);
}

bool TeacherLink::run(const std::function<bool(QSqlDatabase &, QSqlError &)> &work,
                      QSqlError &error)
{
    if (!signedIn()) {
        error = QSqlError(QStringLiteral("no teacher is signed in"), QString(),
                          QSqlError::ConnectionError);
        return false;
    }
    QString why;
    if (!m_db.isValid() || !m_db.isOpen()) {
        if (!connect(why)) {
            error = QSqlError(QStringLiteral("the school's record cannot be reached"), why,
                              QSqlError::ConnectionError);
            return false;
        }
    }
    if (work(m_db, error))
        return true;
    // A refused statement leaves the connection as it was; one lost to a restart of the
    // server is opened again, and the work tried once more.
    {
        QSqlQuery alive(m_db);
        if (alive.exec(QStringLiteral("SELECT 1")))
            return false;
    }
    disconnect();
    if (!connect(why))
        return false;
    error = QSqlError();
    return work(m_db, error);
}

} // namespace platform
