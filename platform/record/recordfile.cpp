// The record file's life: opening, checking, migrating, setting aside and salvaging it.
#include "recordfile.h"

#include "platform/record/recordsalvage.h"
#include "platform/record/recordschema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>

namespace platform {

namespace {

// SQLite's result codes, as Qt's driver passes them on (extended codes keep the primary
// one in the low byte).
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;

int sqliteCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

// The tables a damaged record's rows are copied from, in an order that puts each row's
// references before it; the answers are what the card counts as kept.
const QStringList &salvagedTables()
{
    static const QStringList tables{QStringLiteral("class"), QStringLiteral("child"),
                                    QStringLiteral("answer"),
                                    QStringLiteral("test"), QStringLiteral("lesson")};
    return tables;
}
const QString AnswerTable = QStringLiteral("answer");
const QString ChildTable = QStringLiteral("child");

void removeWithSidecars(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

struct Header
{
    bool present = false; // a file with content
    bool sqlite = false;
};

// What the file says it is before SQLite touches it: a file that is not a database is set
// aside as it was found.
Header readHeader(const QString &path)
{
    QFile file(path);
    if (!file.exists() || file.size() == 0)
        return {};
    // Unreadable: SQLite will say why.
    if (!file.open(QIODevice::ReadOnly))
        return {true, true};
    const QByteArray bytes = file.read(100);
    static const QByteArray magic("SQLite format 3\0", 16);
    return {true, bytes.size() == 100 && bytes.startsWith(magic)};
}

} // namespace

RecordFile::RecordFile(const QString &connectionName, Ready ready, Released released)
    : m_connectionName(connectionName), m_ready(std::move(ready)), m_released(std::move(released))
{ }

RecordFile::~RecordFile()
{
    close();
}

bool RecordFile::isDamage(const QSqlError &error)
{
    const int code = sqliteCode(error);
    return code == SqliteCorrupt || code == SqliteNotADatabase;
}

void RecordFile::say(const QString &line)
{
    std::fprintf(stderr, "tovik: %s\n", qPrintable(line));
    std::fflush(stderr);
}

bool RecordFile::open(const QString &folder)
{
    close();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        say(QStringLiteral("cannot make the folder %1; no record of the answers is kept")
                    .arg(folder));
        return false;
    }
    return openFile(QDir(folder).filePath(fileName()));
}

bool RecordFile::openFile(const QString &path)
{
    close();
    m_path = path;
    m_heldElsewhere = false;
    finishSalvage();
    return openPath();
}

bool RecordFile::openPath()
{
    // A file set aside makes room for a new one; a second failure is not the file's.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Header header = readHeader(m_path);
        QString why;
        Outcome outcome = Outcome::Damaged;
        // A newer tovik's file is told by SQLite, after the lock: one that runs keeps it.
        if (header.present && !header.sqlite)
            why = QStringLiteral("is not a database");
        else
            outcome = connect(m_path, why);
        switch (outcome) {
        case Outcome::Opened:
            m_open = true;
            // Left by a salvage cut short; with the file taken, no other copy is making it.
            removeWithSidecars(salvagePath());
            return true;
        case Outcome::Locked:
            disconnect();
            m_heldElsewhere = true;
            say(QStringLiteral("%1 is in use by another copy of tovik; this run keeps no record")
                        .arg(m_path));
            return false;
        case Outcome::Unusable:
            disconnect();
            say(QStringLiteral("cannot keep the record in %1 (%2); no record of the answers is "
                               "kept")
                        .arg(m_path, why));
            return false;
        case Outcome::NotOurs: {
            disconnect();
            const QString target = setAside(m_path);
            if (target.isEmpty()) {
                say(QStringLiteral("%1 %2 and cannot be set aside; no record of the answers is "
                                   "kept")
                            .arg(m_path, why));
                return false;
            }
            say(QStringLiteral("%1 %2; set aside as %3, a new record begins")
                        .arg(m_path, why, target));
            break;
        }
        case Outcome::Damaged:
            disconnect();
            if (!salvage(why, header.sqlite))
                return false;
            break;
        }
    }
    say(QStringLiteral("cannot start a new record in %1; no record of the answers is kept")
                .arg(m_path));
    return false;
}

RecordFile::Outcome RecordFile::connect(const QString &path, QString &why)
{
    // Checked first: addDatabase would complain on standard error in several lines.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        why = QStringLiteral("Qt's SQLite driver is not installed");
        return Outcome::Unusable;
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path);
    // A copy that is just ending gets this long to let go of the file.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
    if (!m_db.open()) {
        why = m_db.lastError().text();
        return Outcome::Unusable;
    }
    QSqlQuery query(m_db);
    auto failed = [&why](const QSqlError &error) {
        why = error.text();
        switch (sqliteCode(error)) {
        case SqliteBusy:
        case SqliteLocked:
            return Outcome::Locked;
        case SqliteCorrupt:
        case SqliteNotADatabase:
            return Outcome::Damaged;
        default:
            return Outcome::Unusable;
        }
    };
    auto one = [&query](const QString &sql) { return query.exec(sql) && query.next(); };

    // The lock taken below is kept until the file is closed: a second copy of the program
    // finds the file taken and keeps no record rather than mixing its answers in.
    if (!query.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")))
        return failed(query.lastError());
    if (!one(QStringLiteral("PRAGMA user_version")))
        return failed(query.lastError());
    const int version = query.value(0).toInt();
    if (version > RecordSchemaVersion) {
        why = QStringLiteral("was written by a newer tovik");
        return Outcome::NotOurs;
    }
    if (version == 0) {
        if (!one(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return failed(query.lastError());
        if (query.value(0).toInt() > 0) {
            why = QStringLiteral("holds another program's tables");
            return Outcome::NotOurs;
        }
    }
    // A family's long record would fill SQLite's 2 MB page cache, the check below first of
    // all, as it reads every page; the pages the card reads stay in the system's file cache
    // anyway.
    if (!query.exec(QStringLiteral("PRAGMA cache_size = -512")))
        return failed(query.lastError());
    // Damage the first page does not show is found now, before anything is written, rather
    // than by a write that fails halfway through the child's session.
    if (version > 0) {
        if (!one(QStringLiteral("PRAGMA quick_check(1)")))
            return failed(query.lastError());
        if (query.value(0).toString() != QLatin1String("ok")) {
            // One line: the check names the schema on a line of its own first.
            QStringList said = query.value(0).toString().split(QLatin1Char('\n'));
            said.removeIf(
                    [](const QString &line) { return line.startsWith(QLatin1String("***")); });
            why = said.join(QLatin1Char(' ')).simplified();
            return Outcome::Damaged;
        }
        query.finish();
    }
    if (!one(QStringLiteral("PRAGMA journal_mode = WAL")))
        return failed(query.lastError());
    if (query.value(0).toString() != QLatin1String("wal")) {
        why = QStringLiteral("it cannot keep a write-ahead log");
        return Outcome::Unusable;
    }
    // Each answer is on the disk before the next comes: a power cut loses no more than a kill.
    if (!query.exec(QStringLiteral("PRAGMA synchronous = FULL")))
        return failed(query.lastError());

    if (QSqlError error; !MigrateRecord(query, version, error))
        return failed(error);

    if (QSqlError error; !m_ready(m_db, error))
        return failed(error);
    return Outcome::Opened;
}

// The file and its log under a name of their own beside it; empty when they cannot be moved.
QString RecordFile::setAside(const QString &path)
{
    const QString stamp =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = QStringLiteral("%1.broken-%2").arg(path, stamp);
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + "-wal"); ++n)
        target = QStringLiteral("%1.broken-%2-%3").arg(path, stamp).arg(n);
    if (!QFile::rename(path, target))
        return {};
    // Its log goes with it: left behind, SQLite would read it into the new file.
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const QString sidecar = path + QLatin1String(suffix);
        if (QFileInfo::exists(sidecar) && !QFile::rename(sidecar, target + QLatin1String(suffix))) {
            say(QStringLiteral("%1 was set aside as %2, but %3 cannot be moved")
                        .arg(path, target, sidecar));
            return {};
        }
    }
    return target;
}

// The answers still readable go into a new record made beside the damaged one, which takes
// its place only once it is whole: a kill at any moment leaves either the damaged file where
// it was, to be salvaged at the next start, or the new record ready to take over.
bool RecordFile::salvage(const QString &why, bool readable)
{
    const QString kept = salvagePath();
    int count = 0;
    if (readable) {
        const QString name = m_connectionName + QStringLiteral("-damaged");
        {
            QSqlDatabase from = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            from.setDatabaseName(m_path);
            from.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
            const bool opened = from.open();
            if (opened) {
                QSqlQuery query(from);
                // Taken again at once, so that no copy started meanwhile salvages it too.
                query.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
                query.exec(QStringLiteral("PRAGMA query_only = 1"));
                // A file cut short is read as far as it goes rather than refused whole.
                query.exec(QStringLiteral("PRAGMA writable_schema = 1"));
                query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            }
            // What a salvage cut short left is of no use: the damaged file is still here.
            removeWithSidecars(kept);
            QString unused;
            count = connect(kept, unused) == Outcome::Opened ? (opened ? copyInto(from) : 0) : -1;
            disconnect();
            from.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (count < 0) {
            // A full disk, say: the damaged file stays for a later start to salvage.
            removeWithSidecars(kept);
            say(QStringLiteral("%1 is damaged (%2) and its answers cannot be copied out now; no "
                               "record of the answers is kept")
                        .arg(m_path, why));
            return false;
        }
    }
    const QString target = setAside(m_path);
    if (target.isEmpty()) {
        removeWithSidecars(kept);
        say(QStringLiteral("%1 is damaged (%2) and cannot be set aside; no record of the answers "
                           "is kept")
                    .arg(m_path, why));
        return false;
    }
    if (readable && !QFile::rename(kept, m_path)) {
        removeWithSidecars(kept);
        count = 0;
    }
    m_damagedFile = target;
    m_answersKept = count;
    say(QStringLiteral("%1 is damaged (%2); set aside as %3, a new record begins with the %4 "
                       "answers that could still be read")
                .arg(m_path, why, target)
                .arg(count));
    return true;
}

int RecordFile::copyInto(const QSqlDatabase &from)
{
    int kept = 0;
    QSqlQuery query(m_db);
    for (const QString &table : salvagedTables()) {
        // The damaged record's children, its first one's name too, in place of the new one's.
        if (table == ChildTable && !query.exec(QStringLiteral("DELETE FROM child")))
            return -1;
        const int copied = CopyReadableRows(from, m_db, table);
        if (copied < 0)
            return -1;
        // None readable, or a record from before the children: the first child as new.
        if (table == ChildTable
            && !query.exec(QStringLiteral("INSERT INTO child (id, name) SELECT 1, '' "
                                          "WHERE NOT EXISTS (SELECT 1 FROM child)")))
            return -1;
        if (table == AnswerTable)
            kept = copied;
    }
    // An answer whose test or lesson was lost is in none: the next one would take the lost
    // one's id.
    if (!query.exec(QStringLiteral("UPDATE answer SET test = NULL WHERE test IS NOT NULL AND "
                                   "test NOT IN (SELECT id FROM test)"))
        || !query.exec(QStringLiteral("UPDATE answer SET lesson = NULL WHERE lesson IS NOT NULL "
                                      "AND lesson NOT IN (SELECT id FROM lesson)"))
        // A child whose class was lost is the family's, with all her answers.
        || !query.exec(QStringLiteral("UPDATE child SET class = NULL, class_number = NULL "
                                      "WHERE class IS NOT NULL AND class NOT IN "
                                      "(SELECT id FROM class)")))
        return -1;
    return kept;
}

void RecordFile::finishSalvage()
{
    // Made whole and closed before the damaged file was moved: it is the record now.
    if (!QFileInfo::exists(m_path) && QFileInfo::exists(salvagePath()))
        QFile::rename(salvagePath(), m_path);
}

bool RecordFile::recover(const QString &why)
{
    disconnect();
    return salvage(why, true) && openPath();
}

void RecordFile::close()
{
    disconnect();
}

void RecordFile::disconnect()
{
    m_open = false;
    // The tables' statements go before the connection they were prepared on.
    m_released();
    if (m_db.isValid())
        m_db.close();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

void RecordFile::giveUp(const QString &what, const QSqlError &error)
{
    say(QStringLiteral("could not %1 in %2 (%3); the rest of this run is not recorded")
                .arg(what, m_path, error.text()));
    disconnect();
}

void RecordFile::giveUp(const QString &why)
{
    say(QStringLiteral("could not add an answer to %1 (%2); the rest of this run is not recorded")
                .arg(m_path, why));
    disconnect();
}

} // namespace platform
