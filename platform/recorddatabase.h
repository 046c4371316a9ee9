#pragma once

#include "platform/recordstore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace platform {

// The record's SQLite file, used from one thread only. Opening it takes it for this run
// alone, sets aside what cannot be ours and brings the schema up to date; a file that
// cannot be used is never written.
class RecordDatabase
{
public:
    // The schema this program writes; each version has one step from the one before.
    static constexpr int SchemaVersion = 1;

    explicit RecordDatabase(const QString &connectionName);
    ~RecordDatabase();
    RecordDatabase(const RecordDatabase &) = delete;
    RecordDatabase &operator=(const RecordDatabase &) = delete;

    // Opens folder/tovik.sqlite; false, with one line on standard error, when this run
    // keeps no record.
    bool open(const QString &folder);
    bool isOpen() const { return m_open; }
    // One transaction; false (said once on standard error) ends the record for this run.
    bool add(const AnswerRecord &answer);
    RecordSummary summary(const QDate &today, int dayCount);
    // Up to limit answers after the one with afterId, oldest first; lastId becomes the last
    // one's. False when no record is open or it cannot be read.
    bool answersAfter(qint64 afterId, int limit, QList<ExportedAnswer> &answers, qint64 &lastId);
    void close();

    static QString fileName() { return QStringLiteral("tovik.sqlite"); }

private:
    enum class Outcome { Opened, Locked, NotOurs, Unusable };

    Outcome connect(const QString &path, QString &why);
    bool migrate(int from, QString &why);
    bool setAside(const QString &path, const QString &why);
    void disconnect();
    void giveUp(const QString &why);

    QString m_connectionName;
    QString m_path;
    QSqlDatabase m_db;
    QSqlQuery m_insert;
    bool m_open = false;
};

} // namespace platform
