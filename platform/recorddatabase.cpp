#include "recorddatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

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

void say(const QString &line)
{
    std::fprintf(stderr, "tovik: %s\n", qPrintable(line));
    std::fflush(stderr);
}

} // namespace

// The steps from each schema version to the next. A new version appends its step and never
// changes the ones before.
const QList<QStringList> &RecordDatabase::migrationSteps()
{
    static const QList<QStringList> steps{
            {
                    QStringLiteral("CREATE TABLE answer ("
                                   " id INTEGER PRIMARY KEY,"
                                   " answered_at TEXT NOT NULL," // UTC, ISO 8601 with ms
                                   " a INTEGER NOT NULL,"
                                   " b INTEGER NOT NULL,"
                                   " typed TEXT NOT NULL,"
                                   " value INTEGER NOT NULL,"
                                   " correct INTEGER NOT NULL,"
                                   " ms INTEGER NOT NULL)"),
                    // The card reads every fact's counts and its latest answers from this
                    // one index alone, without touching the table.
                    QStringLiteral("CREATE INDEX answer_by_fact ON answer (a, b, id, correct, ms)"),
                    QStringLiteral("CREATE INDEX answer_by_time ON answer (answered_at, correct)"),
            },
            {
                    // Brothers and sisters share the computer: every answer is one child's.
                    // The first child, not yet named, gets every answer already kept.
                    QStringLiteral("CREATE TABLE child ("
                                   " id INTEGER PRIMARY KEY,"
                                   " name TEXT NOT NULL UNIQUE)"), // '': not named yet
                    QStringLiteral("INSERT INTO child (id, name) VALUES (1, '')"),
                    QStringLiteral(
                            "ALTER TABLE answer ADD COLUMN child INTEGER NOT NULL DEFAULT 1"),
                    // The card reads one child's answers: the child leads both indexes.
                    QStringLiteral("DROP INDEX answer_by_fact"),
                    QStringLiteral("DROP INDEX answer_by_time"),
                    QStringLiteral("CREATE INDEX answer_by_child_fact"
                                   " ON answer (child, a, b, id, correct, ms)"),
                    QStringLiteral("CREATE INDEX answer_by_child_time"
                                   " ON answer (child, answered_at, correct)"),
            },
    };
    return steps;
}

RecordDatabase::RecordDatabase(const QString &connectionName) : m_connectionName(connectionName) { }

RecordDatabase::~RecordDatabase()
{
    close();
}

bool RecordDatabase::open(const QString &folder)
{
    close();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        say(QStringLiteral("cannot make the folder %1; no record of the answers is kept")
                    .arg(folder));
        return false;
    }
    m_path = QDir(folder).filePath(fileName());
    // A file set aside makes room for a new one; a second failure is not the file's.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Header header = readHeader(m_path);
        QString why;
        Outcome outcome = Outcome::NotOurs;
        // A newer tovik's file is told by SQLite, after the lock: one that runs keeps it.
        if (header.present && !header.sqlite)
            why = QStringLiteral("is not a database");
        else
            outcome = connect(m_path, why);
        switch (outcome) {
        case Outcome::Opened:
            m_open = true;
            return true;
        case Outcome::Locked:
            disconnect();
            say(QStringLiteral("%1 is in use by another copy of tovik; this run keeps no record")
                        .arg(m_path));
            return false;
        case Outcome::Unusable:
            disconnect();
            say(QStringLiteral("cannot keep the record in %1 (%2); no record of the answers is "
                               "kept")
                        .arg(m_path, why));
            return false;
        case Outcome::NotOurs:
            disconnect();
            if (!setAside(m_path, why))
                return false;
            break;
        }
    }
    say(QStringLiteral("cannot start a new record in %1; no record of the answers is kept")
                .arg(m_path));
    return false;
}

RecordDatabase::Outcome RecordDatabase::connect(const QString &path, QString &why)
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
            return Outcome::NotOurs;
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
    if (version > SchemaVersion) {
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
    if (!one(QStringLiteral("PRAGMA journal_mode = WAL")))
        return failed(query.lastError());
    if (query.value(0).toString() != QLatin1String("wal")) {
        why = QStringLiteral("it cannot keep a write-ahead log");
        return Outcome::Unusable;
    }
    // Each answer is on the disk before the next comes: a power cut loses no more than a kill.
    if (!query.exec(QStringLiteral("PRAGMA synchronous = FULL")))
        return failed(query.lastError());
    // A family's long record would fill SQLite's 2 MB page cache; the pages the card reads
    // stay in the system's file cache anyway.
    if (!query.exec(QStringLiteral("PRAGMA cache_size = -512")))
        return failed(query.lastError());

    // Every step in a transaction of its own, its version stored with it: a kill during a
    // migration leaves the file at the step before. A file already up to date gets an empty
    // one, which takes the lock now.
    auto transaction = [&](const QStringList &statements) {
        if (!query.exec(QStringLiteral("BEGIN EXCLUSIVE")))
            return failed(query.lastError());
        for (const QString &statement : statements) {
            if (!query.exec(statement)) {
                const Outcome outcome = failed(query.lastError());
                query.exec(QStringLiteral("ROLLBACK"));
                return outcome;
            }
        }
        if (!query.exec(QStringLiteral("COMMIT")))
            return failed(query.lastError());
        return Outcome::Opened;
    };
    if (version == SchemaVersion) {
        if (const Outcome outcome = transaction({}); outcome != Outcome::Opened)
            return outcome;
    }
    for (int from = version; from < SchemaVersion; ++from) {
        const QStringList step = migrationSteps().at(from)
                + QStringList{QStringLiteral("PRAGMA user_version = %1").arg(from + 1)};
        if (const Outcome outcome = transaction(step); outcome != Outcome::Opened)
            return outcome;
    }

    m_insert = QSqlQuery(m_db);
    if (!m_insert.prepare(QStringLiteral("INSERT INTO answer (answered_at, a, b, typed, value, "
                                         "correct, ms, child) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")))
        return failed(m_insert.lastError());
    if (!one(QStringLiteral("SELECT min(id) FROM child")))
        return failed(query.lastError());
    m_child = query.value(0).toInt();
    return Outcome::Opened;
}

bool RecordDatabase::setAside(const QString &path, const QString &why)
{
    const QString stamp =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = QStringLiteral("%1.broken-%2").arg(path, stamp);
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + "-wal"); ++n)
        target = QStringLiteral("%1.broken-%2-%3").arg(path, stamp).arg(n);
    if (!QFile::rename(path, target)) {
        say(QStringLiteral("%1 %2 and cannot be set aside; no record of the answers is kept")
                    .arg(path, why));
        return false;
    }
    // Its log goes with it: left behind, SQLite would read it into the new file.
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const QString sidecar = path + QLatin1String(suffix);
        if (QFileInfo::exists(sidecar) && !QFile::rename(sidecar, target + QLatin1String(suffix))) {
            say(QStringLiteral("%1 %2; set aside as %3, but %4 cannot be moved; no record of the "
                               "answers is kept")
                        .arg(path, why, target, sidecar));
            return false;
        }
    }
    say(QStringLiteral("%1 %2; set aside as %3, a new record begins").arg(path, why, target));
    return true;
}

bool RecordDatabase::add(const AnswerRecord &answer)
{
    if (!m_open)
        return false;
    const QDateTime at = answer.atUtc.isValid() ? answer.atUtc : QDateTime::currentDateTimeUtc();
    m_insert.bindValue(0, at.toUTC().toString(Qt::ISODateWithMs));
    m_insert.bindValue(1, int(answer.a));
    m_insert.bindValue(2, int(answer.b));
    // A null text would be stored as NULL.
    m_insert.bindValue(3, answer.typed.isNull() ? QStringLiteral("") : answer.typed);
    m_insert.bindValue(4, int(answer.value));
    m_insert.bindValue(5, answer.right ? 1 : 0);
    m_insert.bindValue(6, answer.ms);
    m_insert.bindValue(7, m_child);
    if (!m_db.transaction()) {
        giveUp(m_db.lastError().text());
        return false;
    }
    if (!m_insert.exec()) {
        const QString why = m_insert.lastError().text();
        m_db.rollback();
        giveUp(why);
        return false;
    }
    m_insert.finish();
    if (!m_db.commit()) {
        giveUp(m_db.lastError().text());
        return false;
    }
    return true;
}

RecordSummary RecordDatabase::summary(const QDate &today, int dayCount)
{
    RecordSummary summary;
    for (int a = 1; a <= 9; ++a) {
        for (int b = 1; b <= 9; ++b) {
            FactRecord &fact = summary.facts[size_t((a - 1) * 9 + (b - 1))];
            fact.a = qint16(a);
            fact.b = qint16(b);
        }
    }
    for (int i = dayCount - 1; i >= 0; --i)
        summary.days.append(DayRecord{today.addDays(-i), 0, 0});
    if (!m_open)
        return summary;

    QSqlQuery facts(m_db);
    facts.setForwardOnly(true);
    facts.prepare(QStringLiteral("SELECT a, b, count(*), total(correct = 0) FROM answer "
                                 "WHERE child = ? GROUP BY a, b"));
    facts.bindValue(0, m_child);
    if (!facts.exec())
        return summary;
    while (facts.next()) {
        const int a = facts.value(0).toInt();
        const int b = facts.value(1).toInt();
        if (a < 1 || a > 9 || b < 1 || b > 9)
            continue;
        FactRecord &fact = summary.facts[size_t((a - 1) * 9 + (b - 1))];
        fact.asked = facts.value(2).toInt();
        fact.missed = facts.value(3).toInt();
    }

    QSqlQuery recent(m_db);
    recent.setForwardOnly(true);
    if (!recent.prepare(QStringLiteral("SELECT correct, ms FROM answer WHERE child = ? AND a = ? "
                                       "AND b = ? ORDER BY id DESC LIMIT ?")))
        return summary;
    for (FactRecord &fact : summary.facts) {
        if (fact.asked == 0)
            continue;
        recent.bindValue(0, m_child);
        recent.bindValue(1, int(fact.a));
        recent.bindValue(2, int(fact.b));
        recent.bindValue(3, tovikbas::KnownAfterRightInARow);
        if (!recent.exec())
            return summary;
        while (recent.next())
            fact.recent.append({recent.value(0).toInt() != 0, recent.value(1).toInt()});
    }

    // Local days, each from its own midnight: a day that changes the clock is 23 or 25 h.
    QSqlQuery perDay(m_db);
    perDay.setForwardOnly(true);
    if (!perDay.prepare(QStringLiteral("SELECT count(*), total(correct) FROM answer "
                                       "WHERE child = ? AND answered_at >= ? AND answered_at < ?")))
        return summary;
    for (DayRecord &day : summary.days) {
        auto utc = [](const QDate &date) {
            return date.startOfDay().toUTC().toString(Qt::ISODateWithMs);
        };
        perDay.bindValue(0, m_child);
        perDay.bindValue(1, utc(day.day));
        perDay.bindValue(2, utc(day.day.addDays(1)));
        if (!perDay.exec() || !perDay.next())
            return summary;
        day.answers = perDay.value(0).toInt();
        day.right = perDay.value(1).toInt();
    }
    summary.available = true;
    return summary;
}

QList<ChildRecord> RecordDatabase::children()
{
    QList<ChildRecord> children;
    if (!m_open)
        return children;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT id, name FROM child ORDER BY id"))) {
        giveUp(QStringLiteral("read the children"), query.lastError());
        return children;
    }
    while (query.next())
        children.append({query.value(0).toInt(), query.value(1).toString()});
    return children;
}

qint32 RecordDatabase::firstChild()
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SELECT min(id) FROM child")) || !query.next()) {
        giveUp(QStringLiteral("read the children"), query.lastError());
        return 0;
    }
    return query.value(0).toInt();
}

qint32 RecordDatabase::chooseChild(qint32 id)
{
    if (!m_open)
        return 0;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT id FROM child WHERE id = ?"));
    query.bindValue(0, id);
    if (!query.exec()) {
        giveUp(QStringLiteral("read the children"), query.lastError());
        return 0;
    }
    m_child = query.next() ? id : firstChild();
    return m_child;
}

bool RecordDatabase::nameTaken(const QString &name, qint32 except, bool &ok)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    ok = query.exec(QStringLiteral("SELECT id, name FROM child"));
    if (!ok)
        return false;
    const QString folded = name.toCaseFolded();
    while (query.next()) {
        if (query.value(0).toInt() != except && query.value(1).toString().toCaseFolded() == folded)
            return true;
    }
    return false;
}

ChildChange RecordDatabase::addChild(const QString &name, qint32 *id)
{
    if (!m_open)
        return ChildChange::NoRecord;
    bool ok = false;
    if (nameTaken(name, 0, ok))
        return ChildChange::Duplicate;
    QSqlQuery query(m_db);
    if (!ok || !query.prepare(QStringLiteral("INSERT INTO child (name) VALUES (?)"))) {
        giveUp(QStringLiteral("add a child"), query.lastError());
        return ChildChange::NoRecord;
    }
    query.bindValue(0, name);
    if (!query.exec()) {
        giveUp(QStringLiteral("add a child"), query.lastError());
        return ChildChange::NoRecord;
    }
    if (id)
        *id = query.lastInsertId().toInt();
    return ChildChange::Done;
}

ChildChange RecordDatabase::renameChild(qint32 id, const QString &name)
{
    if (!m_open)
        return ChildChange::NoRecord;
    bool ok = false;
    if (nameTaken(name, id, ok))
        return ChildChange::Duplicate;
    QSqlQuery query(m_db);
    if (!ok || !query.prepare(QStringLiteral("UPDATE child SET name = ? WHERE id = ?"))) {
        giveUp(QStringLiteral("rename a child"), query.lastError());
        return ChildChange::NoRecord;
    }
    query.bindValue(0, name);
    query.bindValue(1, id);
    if (!query.exec()) {
        giveUp(QStringLiteral("rename a child"), query.lastError());
        return ChildChange::NoRecord;
    }
    return query.numRowsAffected() == 1 ? ChildChange::Done : ChildChange::NotFound;
}

int RecordDatabase::countAnswers(qint32 id)
{
    if (!m_open)
        return -1;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT count(*) FROM answer WHERE child = ?"));
    query.bindValue(0, id);
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toInt();
}

ChildChange RecordDatabase::removeChild(qint32 id)
{
    if (!m_open)
        return ChildChange::NoRecord;
    QSqlQuery query(m_db);
    auto fail = [&] {
        const QSqlError error = query.lastError();
        query.exec(QStringLiteral("ROLLBACK"));
        giveUp(QStringLiteral("remove a child"), error);
        return ChildChange::NoRecord;
    };
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fail();
    auto done = [&](ChildChange change) {
        if (!query.exec(QStringLiteral("COMMIT")))
            return fail();
        return change;
    };
    if (!query.exec(QStringLiteral("SELECT count(*), total(id = %1) FROM child").arg(id))
        || !query.next())
        return fail();
    if (query.value(1).toInt() == 0)
        return done(ChildChange::NotFound);
    if (query.value(0).toInt() < 2)
        return done(ChildChange::LastChild);
    // Every table that keeps a child's rows, also those of later versions.
    if (!query.exec(QStringLiteral("SELECT m.name FROM sqlite_master AS m, "
                                   "pragma_table_info(m.name) AS c WHERE m.type = 'table' "
                                   "AND m.name <> 'child' AND c.name = 'child'")))
        return fail();
    QStringList tables;
    while (query.next())
        tables << query.value(0).toString();
    for (const QString &table : std::as_const(tables)) {
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        if (!query.exec(QStringLiteral("DELETE FROM \"%1\" WHERE child = %2").arg(quoted).arg(id)))
            return fail();
    }
    if (!query.exec(QStringLiteral("DELETE FROM child WHERE id = %1").arg(id)))
        return fail();
    const ChildChange change = done(ChildChange::Done);
    if (change == ChildChange::Done && m_child == id)
        m_child = firstChild();
    return change;
}

void RecordDatabase::close()
{
    disconnect();
}

void RecordDatabase::disconnect()
{
    m_open = false;
    m_child = 0;
    m_insert = QSqlQuery();
    if (m_db.isValid())
        m_db.close();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

void RecordDatabase::giveUp(const QString &what, const QSqlError &error)
{
    say(QStringLiteral("could not %1 in %2 (%3); the rest of this run is not recorded")
                .arg(what, m_path, error.text()));
    disconnect();
}

void RecordDatabase::giveUp(const QString &why)
{
    say(QStringLiteral("could not add an answer to %1 (%2); the rest of this run is not recorded")
                .arg(m_path, why));
    disconnect();
}

} // namespace platform
