#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QSqlError;

namespace platform {

// The record's SQLite file through its life, used from one thread only: opening it takes it
// for this run alone, checks it whole, sets aside what cannot be ours and brings the schema
// up to date; a file that cannot be used is never written. Damage is told from a full disk:
// only damage sets the file aside, after the answers it still holds are copied into a new
// record. The tables' reads and writes are not its business.
class RecordFile
{
public:
    // What the tables need of a file whose schema is current (their statements prepared,
    // say), before it counts as open: a failure fails the opening as any other would.
    using Ready = std::function<bool(const QSqlDatabase &, QSqlError &)>;
    // The tables let go of the file: called before each connection closes.
    using Released = std::function<void()>;

    RecordFile(const QString &connectionName, Ready ready, Released released);
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    // Opens folder/tovik.sqlite; false, with one line on standard error, when this run
    // keeps no record.
    bool open(const QString &folder);
    // The same for a record file of any name, in a folder that is there: a tool working on
    // a file it was given sets aside and salvages that file as the program would its own.
    bool openFile(const QString &path);
    bool isOpen() const { return m_open; }
    // Not open because another copy of tovik holds the file.
    bool heldElsewhere() const { return m_heldElsewhere; }
    QSqlDatabase &database() { return m_db; }
    const QString &path() const { return m_path; }
    // Damage found after opening: the file is set aside as if found at opening.
    bool recover(const QString &why);
    // Ends the record for this run, said once on standard error.
    void giveUp(const QString &why); // an answer or a test could not be added
    void giveUp(const QString &what, const QSqlError &error);
    void close();

    // The damaged file set aside during this run, and how many answers its successor began
    // with.
    const QString &damagedFile() const { return m_damagedFile; }
    int answersKept() const { return m_answersKept; }

    static bool isDamage(const QSqlError &error);
    // One line on standard error.
    static void say(const QString &line);
    static QString fileName() { return QStringLiteral("tovik.sqlite"); }

private:
    enum class Outcome { Opened, Locked, NotOurs, Damaged, Unusable };

    bool openPath();
    Outcome connect(const QString &path, QString &why);
    // readable: SQLite can read the file; otherwise nothing of it can be kept.
    bool salvage(const QString &why, bool readable);
    int copyInto(const QSqlDatabase &from);
    void finishSalvage();
    QString salvagePath() const { return m_path + QStringLiteral(".salvage"); }
    QString setAside(const QString &path);
    void disconnect();

    QString m_connectionName;
    Ready m_ready;
    Released m_released;
    QString m_path;
    QSqlDatabase m_db;
    bool m_open = false;
    bool m_heldElsewhere = false;
    QString m_damagedFile;
    int m_answersKept = 0;
};

} // namespace platform
