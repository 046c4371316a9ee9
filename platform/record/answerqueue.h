#pragma once

#include "platform/record/recordstore.h"
#include "platform/record/serverschema.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QSqlError;

namespace platform {

// A row waiting for the school's server, in SentColumns' order.
struct QueuedRow
{
    SentKind kind = SentKind::Answer;
    qint64 seq = 0; // its place in the queue
    QVariantList values;
};

// The school's rows on this computer until the server has them: a small SQLite file in the
// user's data folder, written before anything goes to the network, so that an answer waits
// for no round trip and none is lost while the server is away. The record's thread adds to
// it and the sender takes from it, each through a connection of its own.
class AnswerQueue
{
public:
    explicit AnswerQueue(const QString &connectionName);
    ~AnswerQueue();
    AnswerQueue(const AnswerQueue &) = delete;
    AnswerQueue &operator=(const AnswerQueue &) = delete;

    bool open(const QString &folder, QString &why);
    bool isOpen() const { return m_db.isOpen(); }
    void close();

    bool add(SentKind kind, const QVariantList &values, QSqlError &error);
    // The oldest rows of each kind, up to limit in all.
    bool oldest(int limit, QList<QueuedRow> &rows, QSqlError &error);
    bool remove(const QList<QueuedRow> &rows, QSqlError &error);
    // -1 when it cannot be read.
    int count();
    // The child's rows still waiting, oldest first.
    bool rowsOf(SentKind kind, qint32 child, QList<QVariantList> &rows, QSqlError &error);

    // This computer's name for the server: the host's name and the queue's own id, so that
    // two users of one computer are told apart.
    QString computer() const { return m_computer; }
    // The class as last read from the server, for a start while it is away.
    void keepChildren(const QList<ChildRecord> &children);
    QList<ChildRecord> keptChildren();

    static QString fileName() { return QStringLiteral("tovik-queue.sqlite"); }

private:
    QString m_connectionName;
    QSqlDatabase m_db;
    QString m_computer;
    QSqlQuery *m_inserts[3] = {};
};

} // namespace platform
