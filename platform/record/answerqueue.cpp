// The school's rows waiting on this computer for the server.
#include "answerqueue.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>

namespace platform {

namespace {

constexpr int QueueVersion = 1;

QStringList queueSchema()
{
    QStringList statements;
    for (const SentKind kind : SentKinds) {
        const QStringList &columns = SentColumns(kind);
        // seq keeps the order they came in; the id is the server's key.
        statements << QStringLiteral("CREATE TABLE %1 (seq INTEGER PRIMARY KEY, %2 TEXT NOT NULL "
                                     "UNIQUE, %3)")
                              .arg(SentTable(kind), columns.first(),
                                   columns.mid(1).join(QStringLiteral(", ")));
        statements << QStringLiteral("CREATE INDEX %1_by_child ON %1 (child, seq)")
                              .arg(SentTable(kind));
    }
    statements << QStringLiteral("CREATE TABLE place (computer TEXT NOT NULL)");
    statements << QStringLiteral("INSERT INTO place VALUES ('%1')")
                          .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).left(8));
    statements << QStringLiteral("CREATE TABLE kept_child (id INTEGER PRIMARY KEY, name TEXT)");
    statements << QStringLiteral("PRAGMA user_version = %1").arg(QueueVersion);
    return statements;
}

} // namespace

AnswerQueue::AnswerQueue(const QString &connectionName) : m_connectionName(connectionName) { }

AnswerQueue::~AnswerQueue()
{
    close();
}

bool AnswerQueue::open(const QString &folder, QString &why)
{
    close();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        why = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    const QString path = QDir(folder).filePath(fileName());
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path);
    // The sender and the record's thread take turns for a moment at most.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    auto fail = [&](const QSqlError &error) {
        why = QStringLiteral("%1: %2").arg(path, error.text());
        close();
        return false;
    };
    if (!m_db.open())
        return fail(m_db.lastError());
    QSqlQuery query(m_db);
    // The queue is this computer's alone and small: a write ahead log keeps adding quick and
    // the sender's reads beside it; a power cut may lose the last moment, a kill loses nothing.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL"))
        || !query.exec(QStringLiteral("PRAGMA synchronous = NORMAL")))
        return fail(query.lastError());
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fail(query.lastError());
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return fail(query.lastError());
    const int version = query.value(0).toInt();
    if (version > QueueVersion) {
        query.exec(QStringLiteral("ROLLBACK"));
        why = QStringLiteral("%1 was written by a newer tovik").arg(path);
        close();
        return false;
    }
    if (version == 0) {
        for (const QString &statement : queueSchema()) {
            if (!query.exec(statement)) {
                const QSqlError error = query.lastError();
                query.exec(QStringLiteral("ROLLBACK"));
                return fail(error);
            }
        }
    }
    if (!query.exec(QStringLiteral("COMMIT")))
        return fail(query.lastError());
    if (!query.exec(QStringLiteral("SELECT computer FROM place")) || !query.next())
        return fail(query.lastError());
    m_computer =
            QStringLiteral("%1/%2").arg(QSysInfo::machineHostName(), query.value(0).toString());
    for (const SentKind kind : SentKinds) {
        const QStringList &columns = SentColumns(kind);
        auto *insert = new QSqlQuery(m_db);
        m_inserts[int(kind)] = insert;
        if (!insert->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(SentTable(kind), columns.join(QStringLiteral(", ")),
                                          QStringList(columns.size(), QStringLiteral("?"))
                                                  .join(QStringLiteral(", ")))))
            return fail(insert->lastError());
    }
    return true;
}

void AnswerQueue::close()
{
    for (QSqlQuery *&insert : m_inserts) {
        delete insert;
        insert = nullptr;
    }
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool AnswerQueue::add(SentKind kind, const QVariantList &values, QSqlError &error)
{
    QSqlQuery *insert = m_inserts[int(kind)];
    if (!insert) {
        error = QSqlError(QStringLiteral("the queue is not open"), {}, QSqlError::ConnectionError);
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        insert->bindValue(i, values.at(i));
    if (!insert->exec()) {
        error = insert->lastError();
        return false;
    }
    insert->finish();
    return true;
}

bool AnswerQueue::oldest(int limit, QList<QueuedRow> &rows, QSqlError &error)
{
    rows.clear();
    for (const SentKind kind : SentKinds) {
        if (rows.size() >= limit)
            break;
        const QStringList &columns = SentColumns(kind);
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT seq, %1 FROM %2 ORDER BY seq LIMIT ?")
                              .arg(columns.join(QStringLiteral(", ")), SentTable(kind)));
        query.bindValue(0, limit - int(rows.size()));
        if (!query.exec()) {
            error = query.lastError();
            return false;
        }
        while (query.next()) {
            QueuedRow row{kind, query.value(0).toLongLong(), {}};
            for (int i = 0; i < columns.size(); ++i)
                row.values << query.value(i + 1);
            rows << row;
        }
    }
    return true;
}

bool AnswerQueue::remove(const QList<QueuedRow> &rows, QSqlError &error)
{
    if (!m_db.transaction()) {
        error = m_db.lastError();
        return false;
    }
    QSqlQuery query(m_db);
    for (const QueuedRow &row : rows) {
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE seq = ?").arg(SentTable(row.kind)));
        query.bindValue(0, row.seq);
        if (!query.exec()) {
            error = query.lastError();
            m_db.rollback();
            return false;
        }
    }
    if (!m_db.commit()) {
        error = m_db.lastError();
        m_db.rollback();
        return false;
    }
    return true;
}

int AnswerQueue::count()
{
    QSqlQuery query(m_db);
    QStringList counts;
    for (const SentKind kind : SentKinds)
        counts << QStringLiteral("(SELECT count(*) FROM %1)").arg(SentTable(kind));
    if (!query.exec(QStringLiteral("SELECT %1").arg(counts.join(QStringLiteral(" + "))))
        || !query.next())
        return -1;
    return query.value(0).toInt();
}

bool AnswerQueue::rowsOf(SentKind kind, qint32 child, QList<QVariantList> &rows, QSqlError &error)
{
    const QStringList &columns = SentColumns(kind);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE child = ? ORDER BY seq")
                          .arg(columns.join(QStringLiteral(", ")), SentTable(kind)));
    query.bindValue(0, child);
    if (!query.exec()) {
        error = query.lastError();
        return false;
    }
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << query.value(i);
        rows << row;
    }
    return true;
}

void AnswerQueue::keepChildren(const QList<ChildRecord> &children)
{
    if (!m_db.transaction())
        return;
    QSqlQuery query(m_db);
    bool done = query.exec(QStringLiteral("DELETE FROM kept_child"));
    query.prepare(QStringLiteral("INSERT INTO kept_child (id, name) VALUES (?, ?)"));
    for (const ChildRecord &child : children) {
        query.bindValue(0, child.id);
        query.bindValue(1, child.name);
        done = done && query.exec();
    }
    if (!done || !m_db.commit())
        m_db.rollback();
}

QList<ChildRecord> AnswerQueue::keptChildren()
{
    QList<ChildRecord> children;
    QSqlQuery query(m_db);
    if (query.exec(QStringLiteral("SELECT id, name FROM kept_child ORDER BY id"))) {
        while (query.next())
            children.append({query.value(0).toInt(), query.value(1).toString()});
    }
    return children;
}

} // namespace platform
