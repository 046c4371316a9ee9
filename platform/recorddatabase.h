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
    static constexpr int SchemaVersion = 2;
    // migrationSteps()[i] takes a file from version i to i + 1.
    static const QList<QStringList> &migrationSteps();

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
    // Of the chosen child.
    RecordSummary summary(const QDate &today, int dayCount);
    void close();

    QList<ChildRecord> children();
    // The child whose answers are added and read from now on; see ChooseRecordChild.
    qint32 chooseChild(qint32 id);
    qint32 chosenChild() const { return m_child; }
    ChildChange addChild(const QString &name, qint32 *id);
    ChildChange renameChild(qint32 id, const QString &name);
    int countAnswers(qint32 id);
    ChildChange removeChild(qint32 id);

    static QString fileName() { return QStringLiteral("tovik.sqlite"); }

private:
    enum class Outcome { Opened, Locked, NotOurs, Unusable };

    Outcome connect(const QString &path, QString &why);
    bool migrate(int from, QString &why);
    bool setAside(const QString &path, const QString &why);
    void disconnect();
    void giveUp(const QString &why);
    void giveUp(const QString &what, const QSqlError &error);
    qint32 firstChild();
    // Another child's name the same but for case: one name, one child.
    bool nameTaken(const QString &name, qint32 except, bool &ok);

    QString m_connectionName;
    QString m_path;
    QSqlDatabase m_db;
    QSqlQuery m_insert;
    bool m_open = false;
    qint32 m_child = 0;
};

} // namespace platform
