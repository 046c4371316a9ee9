// The record of the answers: what a challenge leaves in the database, what the summary makes
// of a small record, and every file the program cannot use, which it never overwrites and
// which never stops the drills.
#include "recordsupport.h"
#include "standarderror.h"
#include "testsupport.h"

#include "drill/answerrecorder.h"
#include "drill/rules/factrule.h"
#include "drill/rules/testrule.h"
#include "platform/record/recorddatabase.h"
#include "platform/record/recordstore.h"
#include "platform/virtualclock.h"
#include "windows/main/form1.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTimeZone>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <future>
#include <tuple>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

using namespace testsupport;

namespace {

const QString CheckConnection = QStringLiteral("check");

// Runs queries on a file of its own choosing, beside the program's connection.
class Sql
{
public:
    explicit Sql(const QString &path)
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), CheckConnection);
        m_db.setDatabaseName(path);
        // A file taken by the program fails at once.
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (!m_db.open())
            qFatal("cannot open %s", qPrintable(path));
    }
    ~Sql()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(CheckConnection);
    }
    Sql(const Sql &) = delete;
    Sql &operator=(const Sql &) = delete;

    // Every row, its columns joined by '|'.
    QStringList rows(const QString &sql)
    {
        QSqlQuery query(m_db);
        if (!query.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        QStringList rows;
        while (query.next()) {
            QStringList columns;
            for (int i = 0; i < query.record().count(); ++i)
                columns << query.value(i).toString();
            rows << columns.join(QLatin1Char('|'));
        }
        return rows;
    }
    QString one(const QString &sql) { return rows(sql).value(0); }
    bool runs(const QString &sql) { return QSqlQuery(m_db).exec(sql); }

private:
    QSqlDatabase m_db;
};

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList setAside(const QString &recordFile)
{
    const QFileInfo info(recordFile);
    return info.dir().entryList({info.fileName() + QStringLiteral(".broken-*")}, QDir::Files);
}

// One right answer and the finish button: what the child sees, with or without a record.
QStringList oneAnswer(FreshStart &start)
{
    Form1 &form = atTheMenu();
    askInTurn(drawsFor(3, 4));
    QStringList seen;
    start.clock().at(1000, [] { typeAnswer(QStringLiteral("12")); });
    start.clock().at(1500, [&] { seen << QStringLiteral("1500 ") + serif(form); });
    start.clock().at(3500, [&] { click(form.Command4()); });
    start.clock().at(4000, [&] { seen << QStringLiteral("4000 ") + serif(form); });
    click(form.Command2());
    seen << QStringLiteral("%1 over").arg(start.clock().nowMs());
    return seen;
}

const QStringList OneAnswerSeen{QStringLiteral("1500 よくできました!"),
                                QStringLiteral("4000 またチャレンジしてね。"),
                                QStringLiteral("5000 over")};

// A database file as another program, or a later tovik, may leave it.
QByteArray databaseFile(const QStringList &statements)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.sqlite"));
    {
        Sql sql(path);
        for (const QString &statement : statements)
            sql.rows(statement);
    }
    return contentOf(path);
}

QString newerVersion()
{
    return QStringLiteral("PRAGMA user_version = %1")
            .arg(platform::RecordDatabase::SchemaVersion + 1);
}

QDateTime localTime(const QDate &day, int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(day, QTime(h, m, s, ms)).toUTC();
}

platform::AnswerRecord answer(const QDateTime &at, int a, int b, bool right, int ms)
{
    platform::AnswerRecord record;
    record.atUtc = at;
    record.a = qint16(a);
    record.b = qint16(b);
    record.value = qint16(right ? a * b : a * b + 1);
    record.typed = QString::number(record.value);
    record.right = right;
    record.ms = ms;
    return record;
}

// A record of the program's own holding `count` answers, closed; its rows as Sql::rows gives
// them, in the order of their ids.
QStringList filledRecord(FreshStart &start, int count)
{
    platform::RecordAnswer(
            answer(QDateTime(QDate(2026, 2, 1), QTime(8, 0), Qt::UTC), 1, 1, true, 700));
    platform::CloseRecordStore();
    Sql sql(start.recordFile());
    sql.rows(QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO answer (answered_at, a, b, typed, value, correct, ms) "
                     "SELECT strftime('%Y-%m-%dT%H:%M:%fZ', '2026-02-01T08:00:00', "
                     "i || ' seconds'), i % 9 + 1, i / 9 % 9 + 1, 'x' || i, i % 90, i % 3 > 0, "
                     "500 + i FROM n")
                     .arg(count));
    return sql.rows(QStringLiteral("SELECT * FROM answer ORDER BY id"));
}

QStringList pagesOf(const QString &path, const QString &name, const QString &type)
{
    Sql sql(path);
    return sql.rows(
            QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND pagetype = '%2' "
                           "ORDER BY pageno")
                    .arg(name, type));
}

// Overwrites whole pages (numbered from 1) with what random damage leaves.
void overwritePages(const QString &path, const QStringList &pages, int pageSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        qFatal("cannot open %s", qPrintable(path));
    for (const QString &page : pages) {
        file.seek(qint64(page.toInt() - 1) * pageSize);
        file.write(QByteArray(pageSize, '\xa5'));
    }
}

enum class Damage { IndexRoot, TableLeaf, CutShort, ZeroedHeader };

// Damages a closed record as a failing disk or a cut copy may; returns the pages lost.
void damage(const QString &path, Damage how)
{
    int pageSize = 0;
    {
        Sql sql(path);
        pageSize = sql.one(QStringLiteral("PRAGMA page_size")).toInt();
    }
    switch (how) {
    case Damage::IndexRoot: {
        Sql sql(path);
        const QString root = sql.one(QStringLiteral(
                "SELECT rootpage FROM sqlite_master WHERE name = 'answer_by_child_fact'"));
        overwritePages(path, {root}, pageSize);
        break;
    }
    case Damage::TableLeaf: {
        const QStringList leaves = pagesOf(path, QStringLiteral("answer"), QStringLiteral("leaf"));
        overwritePages(path, {leaves.at(leaves.size() / 2)}, pageSize);
        break;
    }
    case Damage::CutShort: {
        QFile file(path);
        file.resize(file.size() / 2 / pageSize * pageSize);
        break;
    }
    case Damage::ZeroedHeader: {
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.write(QByteArray(100, '\0'));
        break;
    }
    }
}

int answersOf(const platform::RecordSummary &summary)
{
    int asked = 0;
    for (const platform::FactRecord &fact : summary.facts)
        asked += fact.asked;
    return asked;
}

// Damage that comes while the record is open, found by the next read that goes through it:
// a record of `count` answers (all the child's with id `child` but the first), closed, the
// leaves of one of its tables or indexes to be overwritten once it is open again. The
// answers fill more than SQLite keeps in memory, so that a page read before the damage and
// then pushed out by the card's read is read from the file again.
class DamageAfterOpening
{
public:
    DamageAfterOpening(FreshStart &start, int count, qint32 child,
                       const QStringList &struck = {QStringLiteral("answer_by_child_time")})
        : m_pages(filled(start, count, child), struck)
    { }
    void strike() const { m_pages.strike(); }
    // The day the card reads every answer's day through the damaged index.
    static QDate dayOfTheAnswers() { return QDate(2026, 2, 10); }

private:
    static QString filled(FreshStart &start, int count, qint32 child)
    {
        filledRecord(start, count);
        recordRows(start.recordFile(),
                   QStringLiteral("UPDATE answer SET child = %1 WHERE id > 1").arg(child));
        return start.recordFile();
    }

    PagesToDamage m_pages;
};

} // namespace

class RecordStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newFile_data();
    void newFile();
    void challengeAnswers();
    void summary();
    void testsInTheSummary();
    void testsAreTheChildsOwn();
    void earlierVersion_data();
    void earlierVersion();
    void earlierTestsLinkedWhereSure();
    void brokenFile_data();
    void brokenFile();
    void damagedRecord_data();
    void damagedRecord();
    void damagedRecordKeepsItsTests();
    void answersOfALostTestAreInNone();
    void salvageCutShort();
    void damageFoundLater();
    void repairKeepsTheChosenChild();
    void damageMetByTheChildren_data();
    void damageMetByTheChildren();
    void fullDiskIsNotDamage();
    void lockedFile_data();
    void lockedFile();
    void noFolder_data();
    void noFolder();
};

void RecordStoreTest::initTestCase()
{
    ignorePopupGrabWarnings();
    // Nine hours ahead of UTC: a local day is not a UTC day, as for the children it is for.
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    if (QDateTime(QDate(2026, 1, 1), QTime(12, 0)).offsetFromUtc() != 9 * 3600)
        QSKIP("the time zone database has no Asia/Tokyo");
}

// A first start makes the file; an empty file (a first start killed at once) is the same.
void RecordStoreTest::newFile_data()
{
    QTest::addColumn<bool>("emptyFileThere");
    QTest::newRow("no file") << false;
    QTest::newRow("an empty file") << true;
}

void RecordStoreTest::newFile()
{
    QFETCH(bool, emptyFileThere);
    FreshStart start;
    QCOMPARE(platform::RecordFilePath(), start.recordFile());
    if (emptyFileThere) {
        QDir().mkpath(QFileInfo(start.recordFile()).path());
        writeFile(start.recordFile(), {});
    }
    StandardError errors;
    platform::RecordAnswer(answer(QDateTime::currentDateTimeUtc(), 2, 3, true, 800));
    QVERIFY(platform::ReadRecordSummary(QDate::currentDate()).available);
    // The file is the program's until it closes it.
    {
        Sql other(start.recordFile());
        QVERIFY(!other.runs(QStringLiteral("SELECT count(*) FROM sqlite_master")));
    }
    platform::CloseRecordStore();
    QCOMPARE(errors.text(), QString());

    Sql sql(start.recordFile());
    QCOMPARE(sql.one(QStringLiteral("PRAGMA user_version")),
             QString::number(platform::RecordDatabase::SchemaVersion));
    QCOMPARE(sql.one(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    const QStringList schema =
            sql.rows(QStringLiteral("SELECT type, name FROM sqlite_master ORDER BY name"));
    for (const char *part : {"table|answer", "index|answer_by_child_fact",
                             "index|answer_by_child_time", "table|child", "table|test",
                             "index|test_by_child_kind"})
        QVERIFY2(schema.contains(QLatin1String(part)), qPrintable(schema.join(QLatin1Char(' '))));
    // A first start has one child, not named yet, who gave the answer.
    QCOMPARE(sql.rows(QStringLiteral("SELECT id, name FROM child")), QStringList{"1|"});
    QCOMPARE(sql.rows(QStringLiteral("SELECT a, b, typed, value, correct, ms, child FROM answer")),
             QStringList{QStringLiteral("2|3|6|6|1|800|1")});
    QCOMPARE(sql.one(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

// Three questions of a challenge on the virtual clock, the last one left by the finish
// button: two answers in the file, timed from the question's appearing.
void RecordStoreTest::challengeAnswers()
{
    FreshStart start;
    const QDateTime base(QDate(2026, 4, 1), QTime(9, 30), Qt::UTC);
    start.startWallClockAt(base);
    Form1 &form = atTheMenu();
    askInTurn({drawsFor(3, 4)[0], drawsFor(3, 4)[1], drawsFor(5, 6)[0], drawsFor(5, 6)[1]});
    // 3 × 4 shown at 0 and answered at 1234; 5 × 6 shown at 3234 (after the 2 s praise),
    // answered wrong at 7000; 3 × 4 again at 9500, then the finish button.
    start.clock().at(1234, [] { typeAnswer(QStringLiteral("12")); });
    start.clock().at(7000, [] { typeAnswer(QStringLiteral("3１")); });
    start.clock().at(10000, [&] { click(form.Command4()); });
    click(form.Command2());
    platform::CloseRecordStore();

    Sql sql(start.recordFile());
    QCOMPARE(sql.rows(QStringLiteral("SELECT answered_at, a, b, typed, value, correct, ms "
                                     "FROM answer ORDER BY id")),
             QStringList({QStringLiteral("2026-04-01T09:30:01.234Z|3|4|12|12|1|1234"),
                          QStringLiteral("2026-04-01T09:30:07.000Z|5|6|3１|31|0|3766")}));
}

// A small record: each fact's counts and latest answers, and the local days.
void RecordStoreTest::summary()
{
    FreshStart start;
    const QDate today(2026, 3, 14);
    const QDate first = today.addDays(-13);
    const QList<platform::AnswerRecord> record{
            // Before the fortnight: counted for the fact, not for any day.
            answer(localTime(first.addDays(-1), 23, 59, 59, 999), 7, 8, false, 9000),
            answer(localTime(first, 0, 0), 7, 8, true, 4000),
            answer(localTime(first, 8, 0), 7, 8, true, 6000),
            // Written out of time order: newest is the last written.
            answer(localTime(today, 7, 0), 7, 8, true, 3000),
            answer(localTime(today, 6, 0), 7, 8, true, 2000),
            // Local early morning is still the day before in UTC.
            answer(localTime(today, 0, 30), 2, 9, false, 1500),
            answer(localTime(today, 23, 59, 59, 999), 2, 9, true, 1200),
            // Tomorrow's answer (a clock set wrong) falls in no day.
            answer(localTime(today.addDays(1), 0, 0), 9, 1, true, 500),
    };
    for (const platform::AnswerRecord &one : record)
        platform::RecordAnswer(one);

    const platform::RecordSummary summary = platform::ReadRecordSummary(today);
    QVERIFY(summary.available);
    auto recent = [&](int a, int b) {
        QStringList attempts;
        for (const tovikbas::Attempt &attempt : summary.facts[size_t((a - 1) * 9 + b - 1)].recent)
            attempts << QStringLiteral("%1 %2")
                                .arg(attempt.right ? "right" : "wrong")
                                .arg(attempt.ms);
        return attempts.join(QLatin1String(", "));
    };
    QCOMPARE(recent(7, 8), QStringLiteral("right 2000, right 3000, right 6000"));
    QCOMPARE(recent(2, 9), QStringLiteral("right 1200, wrong 1500"));
    QCOMPARE(recent(9, 1), QStringLiteral("right 500"));
    QStringList counts;
    for (const platform::FactRecord &fact : summary.facts) {
        if (fact.asked > 0 || fact.missed > 0 || !fact.recent.isEmpty())
            counts << QStringLiteral("%1×%2 %3/%4")
                              .arg(fact.a)
                              .arg(fact.b)
                              .arg(fact.missed)
                              .arg(fact.asked);
    }
    QCOMPARE(counts,
             QStringList({QStringLiteral("2×9 1/2"), QStringLiteral("7×8 1/5"),
                          QStringLiteral("9×1 0/1")}));
    QCOMPARE(summary.facts[0].a, qint16(1));
    QCOMPARE(summary.facts[80].b, qint16(9));

    QCOMPARE(summary.days.size(), 14);
    QStringList days;
    for (const platform::DayRecord &day : summary.days)
        days << QStringLiteral("%1 %2/%3")
                        .arg(day.day.toString(Qt::ISODate))
                        .arg(day.right)
                        .arg(day.answers);
    QStringList expected;
    for (int i = 0; i < 14; ++i)
        expected << QStringLiteral("%1 0/0").arg(first.addDays(i).toString(Qt::ISODate));
    expected[0] = QStringLiteral("2026-03-01 2/2");
    expected[13] = QStringLiteral("2026-03-14 3/4");
    QCOMPARE(days, expected);

    const platform::RecordSummary week = platform::ReadRecordSummary(today, 7);
    QCOMPARE(week.days.size(), 7);
    QCOMPARE(week.days.front().day, today.addDays(-6));
}

platform::TestRecord testRecord(int table, tovikbas::TestKind kind, int ms, int right, bool finished,
                                bool passed, bool gold, int minutesAgo = 0)
{
    platform::TestRecord test;
    test.atUtc = QDateTime(QDate(2026, 5, 5), QTime(10, 0), Qt::UTC).addSecs(-60 * minutesAgo);
    test.table = qint16(table);
    test.kind = kind;
    test.ms = ms;
    test.right = qint16(right);
    test.asked = qint16(finished ? (kind == tovikbas::TestKind::Meijin ? 81 : 9) : right);
    test.finished = finished;
    test.passed = passed;
    test.gold = gold;
    test.limitMs = 30000;
    return test;
}

// The tests as the card reads them: each test's best pass and whether it was ever gold, and the
// latest ones; a stopped or failed test earns nothing.
void RecordStoreTest::testsInTheSummary()
{
    using tovikbas::TestKind;
    FreshStart start;
    const QList<platform::TestRecord> tests{
            testRecord(3, TestKind::Agari, 24000, 9, true, true, false, 50),
            testRecord(3, TestKind::Agari, 18400, 9, true, true, true, 40),
            testRecord(3, TestKind::Agari, 21000, 9, true, true, false, 30),
            testRecord(3, TestKind::Sagari, 12000, 4, false, false, false, 20),
            testRecord(7, TestKind::Barabara, 29000, 8, true, false, false, 10),
            testRecord(0, TestKind::Meijin, 300000, 81, true, true, false, 5),
            testRecord(9, TestKind::Sagari, 26000, 9, true, true, false, 0),
    };
    for (const platform::TestRecord &test : tests)
        platform::RecordTest(test);
    const platform::RecordSummary summary = platform::ReadRecordSummary(QDate(2026, 5, 5));
    QVERIFY(summary.available);

    QStringList stamps;
    for (int i = 0; i < 28; ++i) {
        const platform::TestBest &best = summary.tests[size_t(i)];
        if (best.passed)
            stamps << QStringLiteral("%1 %2%3").arg(i).arg(best.bestMs).arg(best.gold ? " gold" : "");
    }
    QCOMPARE(stamps, QStringList({QStringLiteral("6 18400 gold"), QStringLiteral("25 26000"),
                                  QStringLiteral("27 300000")}));

    QStringList latest;
    for (const platform::TestRecord &test : summary.latestTests)
        latest << QStringLiteral("%1 %2 %3 %4/%5 %6%7%8")
                          .arg(test.atUtc.toString(Qt::ISODate))
                          .arg(test.table)
                          .arg(tovikbas::KindKey(test.kind))
                          .arg(test.right)
                          .arg(test.asked)
                          .arg(test.ms)
                          .arg(test.finished ? "" : " stopped")
                          .arg(test.passed ? " passed" : "");
    QCOMPARE(latest, QStringList({
                             QStringLiteral("2026-05-05T10:00:00Z 9 sagari 9/9 26000 passed"),
                             QStringLiteral("2026-05-05T09:55:00Z 0 meijin 81/81 300000 passed"),
                             QStringLiteral("2026-05-05T09:50:00Z 7 barabara 8/9 29000"),
                             QStringLiteral("2026-05-05T09:40:00Z 3 sagari 4/4 12000 stopped"),
                             QStringLiteral("2026-05-05T09:30:00Z 3 agari 9/9 21000 passed"),
                             QStringLiteral("2026-05-05T09:20:00Z 3 agari 9/9 18400 passed"),
                     }));
}

// A test belongs to the child who took it, as its answers do.
void RecordStoreTest::testsAreTheChildsOwn()
{
    using tovikbas::TestKind;
    FreshStart start;
    platform::RecordTest(testRecord(2, TestKind::Sagari, 20000, 9, true, true, false));
    qint32 sister = 0;
    QCOMPARE(platform::AddChild(QStringLiteral("はな"), &sister), platform::ChildChange::Done);
    QCOMPARE(platform::ChooseRecordChild(sister), sister);
    platform::RecordTest(testRecord(5, TestKind::Agari, 12000, 9, true, true, true));
    const platform::RecordSummary hers = platform::ReadRecordSummary(QDate::currentDate());
    QCOMPARE(platform::ChooseRecordChild(1), 1);
    const platform::RecordSummary first = platform::ReadRecordSummary(QDate::currentDate());

    const size_t sagari = size_t(tovikbas::TestIndex(2, TestKind::Sagari));
    const size_t agari = size_t(tovikbas::TestIndex(5, TestKind::Agari));
    QVERIFY(hers.tests[agari].gold && !hers.tests[sagari].passed);
    QCOMPARE(hers.latestTests.size(), 1);
    QVERIFY(first.tests[sagari].passed && !first.tests[agari].passed);
    QCOMPARE(first.latestTests.size(), 1);
    // Removing her takes her tests with her.
    QCOMPARE(platform::RemoveChild(sister), platform::ChildChange::Done);
    platform::CloseRecordStore();
    Sql sql(start.recordFile());
    QCOMPARE(sql.rows(QStringLiteral("SELECT tbl, kind, child FROM test")),
             QStringList{QStringLiteral("2|sagari|1")});
}

// A file of every earlier schema is brought up to date in place: every answer it held kept, the
// card reading them, and the tests recorded beside them from now on.
void RecordStoreTest::earlierVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("answers");
    for (int version = 0; version < platform::RecordDatabase::SchemaVersion; ++version) {
        const QStringList answers = version == 0
                ? QStringList{}
                : QStringList{QStringLiteral("3×4 r 1200"), QStringLiteral("3×4 w 2500"),
                              QStringLiteral("8×7 r 900")};
        QTest::newRow(qPrintable(QStringLiteral("version %1").arg(version))) << version << answers;
    }
}

void RecordStoreTest::earlierVersion()
{
    QFETCH(int, version);
    QFETCH(QStringList, answers);
    FreshStart start;
    QDir().mkpath(QFileInfo(start.recordFile()).path());
    QStringList inserts;
    for (const QString &spelled : answers) {
        const int a = spelled.left(1).toInt();
        const int b = spelled.mid(2, 1).toInt();
        const bool right = spelled.contains(QLatin1String(" r "));
        inserts << QStringLiteral("INSERT INTO answer (answered_at, a, b, typed, value, correct, ms) "
                                  "VALUES ('%1', %2, %3, '%4', %4, %5, %6)")
                           .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))
                           .arg(a)
                           .arg(b)
                           .arg(right ? a * b : a * b + 1)
                           .arg(right ? 1 : 0)
                           .arg(spelled.section(QLatin1Char(' '), 2));
    }
    makeRecordAtVersion(start.recordFile(), version, inserts);

    StandardError errors;
    platform::RecordAnswer(answer(QDateTime::currentDateTimeUtc(), 2, 2, true, 700));
    platform::RecordTest(testRecord(2, tovikbas::TestKind::Agari, 15000, 9, true, true, true));
    const platform::RecordSummary summary = platform::ReadRecordSummary(QDate::currentDate());
    platform::CloseRecordStore();
    QCOMPARE(errors.text(), QString());
    QVERIFY(setAside(start.recordFile()).isEmpty());

    QVERIFY(summary.available);
    QCOMPARE(summary.facts[size_t((3 - 1) * 9 + (4 - 1))].asked, version == 0 ? 0 : 2);
    QVERIFY(summary.tests[size_t(tovikbas::TestIndex(2, tovikbas::TestKind::Agari))].gold);
    Sql sql(start.recordFile());
    QCOMPARE(sql.one(QStringLiteral("PRAGMA user_version")),
             QString::number(platform::RecordDatabase::SchemaVersion));
    QStringList expected;
    for (const QString &spelled : answers) {
        const int a = spelled.left(1).toInt();
        const int b = spelled.mid(2, 1).toInt();
        const bool right = spelled.contains(QLatin1String(" r "));
        expected << QStringLiteral("%1|%2|%3|%4").arg(a).arg(b).arg(right ? 1 : 0).arg(spelled.section(' ', 2));
    }
    expected << QStringLiteral("2|2|1|700");
    QCOMPARE(sql.rows(QStringLiteral("SELECT a, b, correct, ms FROM answer ORDER BY id")), expected);
    QCOMPARE(sql.rows(QStringLiteral("SELECT tbl, kind, ms, passed, gold FROM test")),
             QStringList{QStringLiteral("2|agari|15000|1|1")});
    QCOMPARE(sql.one(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

// A file from before the answers knew their tests: the answers of each test are linked to it
// where they are sure to be its own, and left in no test where they may not be; every answer,
// test and child is kept as it was.
void RecordStoreTest::earlierTestsLinkedWhereSure()
{
    FreshStart start;
    struct Row
    {
        const char *at;
        int child;
    };
    // Seconds after 10:00; the test each is expected in.
    const QList<std::pair<Row, QString>> answers{
            {{"00:00.000", 1}, {}},
            {{"00:02.000", 1}, {}},
            {{"00:04.000", 1}, {}},
            // Test 1, the first child's: its three answers.
            {{"00:15.000", 1}, "1"},
            {{"00:17.000", 1}, "1"},
            {{"00:19.800", 1}, "1"},
            // Test 2, her sister's, stopped after two.
            {{"01:07.000", 2}, "2"},
            {{"01:09.000", 2}, "2"},
            // Test 3 lost its answers: the three before its end are test 1's, long before.
            {{"06:00.000", 1}, {}},
            {{"06:02.000", 1}, {}},
            // Test 4: the sister answered among them, so which are its own is not sure.
            {{"06:53.000", 1}, {}},
            {{"06:55.000", 2}, {}},
            {{"06:57.000", 1}, {}},
            {{"06:59.000", 1}, {}},
            // Test 6 lost its first answer: the two before its end would take one of test 4's.
            {{"08:58.000", 1}, {}},
    };
    QStringList inserts{QStringLiteral("INSERT INTO child (id, name) VALUES (2, 'はな')")};
    for (const auto &[row, test] : answers)
        inserts << QStringLiteral("INSERT INTO answer (answered_at, a, b, typed, value, correct, "
                                  "ms, child) VALUES ('2026-03-01T10:%1Z', 3, 4, '12', 12, 1, "
                                  "900, %2)")
                           .arg(QLatin1String(row.at))
                           .arg(row.child);
    // Ended (minutes:seconds after 10:00), stopwatch, asked, child.
    const QList<std::tuple<const char *, int, int, int>> tests{
            {"00:20.500", 5000, 3, 1}, {"01:10.000", 4000, 2, 2}, {"05:00.000", 6000, 3, 1},
            {"07:00.000", 8000, 3, 1}, {"08:00.000", 0, 0, 1},    {"09:00.000", 3000, 2, 1}};
    for (const auto &[ended, ms, asked, child] : tests)
        inserts << QStringLiteral("INSERT INTO test (taken_at, tbl, kind, ms, right_count, asked, "
                                  "finished, passed, gold, limit_ms, child) VALUES "
                                  "('2026-03-01T10:%1Z', 3, 'agari', %2, %3, %3, %4, 0, 0, "
                                  "30000, %5)")
                           .arg(QLatin1String(ended))
                           .arg(ms)
                           .arg(asked)
                           .arg(asked > 0 ? 1 : 0)
                           .arg(child);
    makeRecordAtVersion(start.recordFile(), 3, inserts);
    const QString answerColumns = QStringLiteral("SELECT id, answered_at, a, b, typed, value, "
                                                 "correct, ms, child FROM answer ORDER BY id");
    const QString testColumns = QStringLiteral("SELECT * FROM test ORDER BY id");
    const QStringList answersBefore = recordRows(start.recordFile(), answerColumns);
    const QStringList testsBefore = recordRows(start.recordFile(), testColumns);
    const QStringList childrenBefore =
            recordRows(start.recordFile(), QStringLiteral("SELECT * FROM child ORDER BY id"));

    StandardError errors;
    std::promise<QStringList> exported;
    QStringList kinds;
    platform::ReadAllAnswers(
            [&kinds](const QList<platform::ExportedAnswer> &batch) {
                for (const platform::ExportedAnswer &answer : batch)
                    kinds << answer.testKind;
                return true;
            },
            [&kinds, &exported](bool) { exported.set_value(kinds); });
    const QStringList shown = exported.get_future().get();
    platform::CloseRecordStore();
    QCOMPARE(errors.text(), QString());

    QStringList expectedKinds;
    QStringList expectedLinks;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        expectedKinds << (answers[i].second.isEmpty() ? QString() : QStringLiteral("あがり"));
        expectedLinks << QStringLiteral("%1|%2").arg(i + 1).arg(answers[i].second);
    }
    QCOMPARE(shown, expectedKinds);
    Sql sql(start.recordFile());
    QCOMPARE(sql.one(QStringLiteral("PRAGMA user_version")),
             QString::number(platform::RecordDatabase::SchemaVersion));
    QCOMPARE(sql.rows(QStringLiteral("SELECT id, test FROM answer ORDER BY id")), expectedLinks);
    QCOMPARE(sql.rows(answerColumns), answersBefore);
    QCOMPARE(sql.rows(testColumns), testsBefore);
    QCOMPARE(sql.rows(QStringLiteral("SELECT id, name, limit_agari_ms, limit_sagari_ms, "
                                     "limit_barabara_ms, limit_meijin_ms FROM child ORDER BY id")),
             QStringList({childrenBefore.value(0) + QStringLiteral("||||"),
                          childrenBefore.value(1) + QStringLiteral("||||")}));
    QCOMPARE(sql.one(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

// A file the program cannot take as its own is set aside whole and a new record begins.
void RecordStoreTest::brokenFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("said");

    QTest::newRow("not a database") << QByteArray("[Tovik]\nthis is not a database\n")
                                    << QStringLiteral("is not a database");
    QTest::newRow("binary bytes") << QByteArray(4096, '\xa5')
                                  << QStringLiteral("is not a database");
    QTest::newRow("a newer tovik's")
            << databaseFile({QStringLiteral("CREATE TABLE answer (x)"),
                             QStringLiteral("CREATE TABLE streak (y)"), newerVersion()})
            << QStringLiteral("was written by a newer tovik");
    QTest::newRow("another program's database")
            << databaseFile({QStringLiteral("CREATE TABLE notes (text)"),
                             QStringLiteral("INSERT INTO notes VALUES ('mine')")})
            << QStringLiteral("holds another program's tables");
    QByteArray damaged = databaseFile({QStringLiteral("CREATE TABLE notes (text)")});
    damaged.replace(100, damaged.size() - 100, QByteArray(damaged.size() - 100, '\x5a'));
    QTest::newRow("damaged after its header") << damaged << QString();
}

void RecordStoreTest::brokenFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, said);
    FreshStart start;
    QDir().mkpath(QFileInfo(start.recordFile()).path());
    writeFile(start.recordFile(), content);

    StandardError errors;
    QCOMPARE(oneAnswer(start), OneAnswerSeen);
    platform::CloseRecordStore();
    const QStringList lines = errors.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    const QStringList aside = setAside(start.recordFile());
    QCOMPARE(aside.size(), 1);
    QVERIFY(aside[0].startsWith(QStringLiteral("tovik.sqlite.broken-")));
    QCOMPARE(contentOf(QFileInfo(start.recordFile()).dir().filePath(aside[0])), content);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(said) && lines[0].contains(aside[0]), qPrintable(lines[0]));

    Sql sql(start.recordFile());
    QCOMPARE(sql.rows(QStringLiteral("SELECT a, b, typed FROM answer")),
             QStringList{QStringLiteral("3|4|12")});
}

// Damage SQLite finds only once it reads past the first page: the answers that can still be
// read start the new record, the damaged file is set aside as it was found, and the parent
// is told how many were kept.
void RecordStoreTest::damagedRecord_data()
{
    QTest::addColumn<Damage>("how");
    QTest::addColumn<QString>("kept"); // "all", "some" (one run of ids lost) or "none"
    QTest::newRow("a damaged index page") << Damage::IndexRoot << QStringLiteral("all");
    QTest::newRow("a damaged table page") << Damage::TableLeaf << QStringLiteral("some");
    QTest::newRow("a file cut short") << Damage::CutShort << QStringLiteral("some");
    QTest::newRow("a zeroed header") << Damage::ZeroedHeader << QStringLiteral("none");
}

void RecordStoreTest::damagedRecord()
{
    QFETCH(Damage, how);
    QFETCH(QString, kept);
    constexpr int Answers = 3000;
    FreshStart start;
    const QStringList before = filledRecord(start, Answers);
    QCOMPARE(before.size(), Answers);
    damage(start.recordFile(), how);
    const QByteArray damaged = contentOf(start.recordFile());

    StandardError errors;
    QCOMPARE(oneAnswer(start), OneAnswerSeen);
    const platform::RecordSummary summary = platform::ReadRecordSummary(QDate::currentDate());
    platform::CloseRecordStore();

    const QStringList aside = setAside(start.recordFile());
    QCOMPARE(aside.size(), 1);
    const QString asidePath = QFileInfo(start.recordFile()).dir().filePath(aside[0]);
    QCOMPARE(contentOf(asidePath), damaged);

    Sql sql(start.recordFile());
    QCOMPARE(sql.one(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    QStringList after = sql.rows(QStringLiteral("SELECT * FROM answer ORDER BY id"));
    QVERIFY(!after.isEmpty());
    // The program went on recording after the answers it kept.
    const QString last = after.takeLast();
    QVERIFY2(last.contains(QLatin1String("|3|4|12|12|1|")), qPrintable(last));
    if (kept == QLatin1String("all")) {
        QCOMPARE(after, before);
    } else if (kept == QLatin1String("none")) {
        QCOMPARE(after, QStringList());
    } else {
        // Each kept row as it was; what is lost is the damaged page's rows, one run of ids.
        QVERIFY2(after.size() > Answers / 3 && after.size() < Answers,
                 qPrintable(QString::number(after.size())));
        const qsizetype firstLost =
                std::mismatch(after.begin(), after.end(), before.begin()).first - after.begin();
        const qsizetype lost = before.size() - after.size();
        QCOMPARE(after.mid(firstLost), before.mid(firstLost + lost));
        QCOMPARE(after.mid(0, firstLost), before.mid(0, firstLost));
    }

    QCOMPARE(summary.available, true);
    QCOMPARE(summary.damagedFile, asidePath);
    QCOMPARE(summary.answersKept, int(after.size()));
    const QStringList lines = errors.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(aside[0])
                     && lines[0].contains(QStringLiteral("with the %1 answers").arg(after.size())),
             qPrintable(lines[0]));
}

// The tests of a damaged record are copied out with its answers, and the card still shows them.
void RecordStoreTest::damagedRecordKeepsItsTests()
{
    using tovikbas::TestKind;
    FreshStart start;
    filledRecord(start, 300);
    platform::RecordTest(testRecord(3, TestKind::Agari, 18400, 9, true, true, true, 20));
    platform::RecordTest(testRecord(6, TestKind::Barabara, 12000, 5, false, false, false, 10));
    platform::CloseRecordStore();
    QStringList before;
    {
        Sql sql(start.recordFile());
        before = sql.rows(QStringLiteral("SELECT * FROM test ORDER BY id"));
    }
    QCOMPARE(before.size(), 2);
    damage(start.recordFile(), Damage::IndexRoot);

    StandardError errors;
    const platform::RecordSummary summary = platform::ReadRecordSummary(QDate::currentDate());
    platform::CloseRecordStore();
    QCOMPARE(setAside(start.recordFile()).size(), 1);
    QVERIFY(summary.tests[size_t(tovikbas::TestIndex(3, TestKind::Agari))].gold);
    QCOMPARE(summary.latestTests.size(), 2);
    Sql sql(start.recordFile());
    QCOMPARE(sql.rows(QStringLiteral("SELECT * FROM test ORDER BY id")), before);
    QCOMPARE(sql.one(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

// A salvage that loses the tests but keeps their answers leaves those in no test: the next
// test takes a lost one's id, and only its own answers are its.
void RecordStoreTest::answersOfALostTestAreInNone()
{
    using tovikbas::TestKind;
    FreshStart start;
    const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-60);
    auto testWith = [&at](quint32 run, int answers) {
        for (int i = 0; i < answers; ++i) {
            platform::AnswerRecord given = answer(at.addSecs(run * 10 + i), 2, i + 1, true, 800);
            given.run = run;
            platform::RecordAnswer(given);
        }
        platform::TestRecord test = testRecord(2, TestKind::Agari, 9000, 9, false, false, false);
        test.asked = qint16(answers);
        test.run = run;
        platform::RecordTest(test);
    };
    testWith(1, 2);
    testWith(2, 3);
    platform::CloseRecordStore();
    const QStringList leaves =
            pagesOf(start.recordFile(), QStringLiteral("test"), QStringLiteral("leaf"));
    int pageSize = 0;
    {
        Sql sql(start.recordFile());
        QCOMPARE(sql.rows(QStringLiteral("SELECT test FROM answer ORDER BY id")),
                 QStringList({"1", "1", "2", "2", "2"}));
        pageSize = sql.one(QStringLiteral("PRAGMA page_size")).toInt();
    }
    overwritePages(start.recordFile(), leaves, pageSize);

    StandardError errors;
    testWith(3, 1);
    platform::CloseRecordStore();
    QCOMPARE(setAside(start.recordFile()).size(), 1);
    Sql sql(start.recordFile());
    QCOMPARE(sql.rows(QStringLiteral("SELECT id FROM test")), QStringList{"1"});
    QCOMPARE(sql.rows(QStringLiteral("SELECT ifnull(test, '-') FROM answer ORDER BY id")),
             QStringList({"-", "-", "-", "-", "-", "1"}));
}

// A salvage cut short by a kill: before the damaged file moved, the next start salvages
// again; after it, the new record takes over. Neither loses a kept answer.
void RecordStoreTest::salvageCutShort()
{
    FreshStart start;
    const QStringList before = filledRecord(start, 200);
    damage(start.recordFile(), Damage::IndexRoot);
    const QString salvage = start.recordFile() + QStringLiteral(".salvage");

    // Killed while copying: a half-made new record beside the damaged one.
    writeFile(salvage, "half made");
    {
        StandardError errors;
        QVERIFY(platform::ReadRecordSummary(QDate::currentDate()).available);
        platform::CloseRecordStore();
    }
    QVERIFY(!QFileInfo::exists(salvage));
    {
        Sql sql(start.recordFile());
        QCOMPARE(sql.rows(QStringLiteral("SELECT * FROM answer ORDER BY id")), before);
    }

    // Killed between setting the damaged file aside and putting the new record in its place.
    QVERIFY(QFile::rename(start.recordFile(), salvage));
    StandardError errors;
    QVERIFY(platform::ReadRecordSummary(QDate::currentDate()).available);
    platform::CloseRecordStore();
    QCOMPARE(errors.text(), QString());
    QVERIFY(!QFileInfo::exists(salvage));
    Sql sql(start.recordFile());
    QCOMPARE(sql.rows(QStringLiteral("SELECT * FROM answer ORDER BY id")), before);
}

// Damage that comes after opening is found by the first read that meets it and handled as
// at opening.
void RecordStoreTest::damageFoundLater()
{
    // More than SQLite keeps of a file in memory, so that the damaged pages are read again.
    constexpr int Answers = 200000;
    FreshStart start;
    const QStringList before = filledRecord(start, Answers);
    const QStringList byTime = pagesOf(start.recordFile(), QStringLiteral("answer_by_child_time"),
                                       QStringLiteral("leaf"));
    int pageSize = 0;
    {
        Sql sql(start.recordFile());
        pageSize = sql.one(QStringLiteral("PRAGMA page_size")).toInt();
    }
    StandardError errors;
    // Opened and checked whole; today has no answers, so the days read only the index's end.
    const platform::RecordSummary opened = platform::ReadRecordSummary(QDate::currentDate());
    QVERIFY(opened.available && opened.damagedFile.isEmpty());
    overwritePages(start.recordFile(), byTime.mid(byTime.size() / 4, byTime.size() / 2), pageSize);

    // The record's own days: every answer is read again through the damaged index.
    const platform::RecordSummary summary = platform::ReadRecordSummary(QDate(2026, 2, 10));
    QVERIFY(summary.available);
    QCOMPARE(summary.answersKept, Answers);
    QVERIFY(!summary.damagedFile.isEmpty());
    int answersOfTheDays = 0;
    for (const platform::DayRecord &day : summary.days)
        answersOfTheDays += day.answers;
    QCOMPARE(answersOfTheDays, Answers);
    platform::RecordAnswer(answer(QDateTime::currentDateTimeUtc(), 3, 4, true, 900));
    platform::CloseRecordStore();

    QCOMPARE(setAside(start.recordFile()).size(), 1);
    Sql sql(start.recordFile());
    QStringList after = sql.rows(QStringLiteral("SELECT * FROM answer ORDER BY id"));
    QVERIFY(after.takeLast().contains(QLatin1String("|3|4|12|12|1|900")));
    QCOMPARE(after, before);
    const QString said = errors.text();
    QCOMPARE(said.count(QLatin1Char('\n')), 1);
    QVERIFY2(said.contains(QLatin1String("is damaged")), qPrintable(said));
}

// The record that takes a damaged one's place goes on with the child chosen before: her
// answers stay hers, and the card goes on showing hers.
void RecordStoreTest::repairKeepsTheChosenChild()
{
    constexpr int Answers = 40000;
    FreshStart start;
    qint32 sister = 0;
    QCOMPARE(platform::AddChild(QStringLiteral("はな"), &sister), platform::ChildChange::Done);
    const DamageAfterOpening damage(start, Answers, sister);
    StandardError errors;
    QCOMPARE(platform::ChooseRecordChild(sister), sister);
    const platform::RecordSummary opened =
            platform::ReadRecordSummary(DamageAfterOpening::dayOfTheAnswers());
    QCOMPARE(answersOf(opened), Answers - 1);
    damage.strike();

    const platform::RecordSummary repaired =
            platform::ReadRecordSummary(DamageAfterOpening::dayOfTheAnswers());
    QVERIFY(!repaired.damagedFile.isEmpty());
    QCOMPARE(answersOf(repaired), Answers - 1);
    platform::RecordAnswer(answer(QDateTime::currentDateTimeUtc(), 3, 4, true, 900));
    const platform::RecordSummary after = platform::ReadRecordSummary(QDate::currentDate());
    QCOMPARE(answersOf(after), Answers);
    QCOMPARE(after.facts[size_t((3 - 1) * 9 + (4 - 1))].recent.value(0).ms, 900);
    platform::CloseRecordStore();

    Sql sql(start.recordFile());
    QCOMPARE(sql.rows(QStringLiteral("SELECT child, ms FROM answer ORDER BY id DESC LIMIT 1")),
             QStringList{QStringLiteral("%1|900").arg(sister)});
    QCOMPARE(sql.one(QStringLiteral("SELECT count(*) FROM answer WHERE child = 1")),
             QStringLiteral("1"));
}

// Damage met by any use of the record takes the answers' way: the file is set aside, the
// use goes on in the record that takes its place, and the record goes on for the rest of
// the run. Where the children's page is what is lost, the new record has the first child
// alone.
void RecordStoreTest::damageMetByTheChildren_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<QStringList>("struck");
    QTest::addColumn<QString>("result");
    const QStringList children{QStringLiteral("child")};
    QTest::newRow("listing the children") << "list" << children << "1:";
    QTest::newRow("choosing a child") << "choose 2" << children << "1";
    QTest::newRow("adding a child") << "add" << children << "done 2";
    QTest::newRow("renaming a child") << "rename 1" << children << "done";
    QTest::newRow("removing a child") << "remove 2" << children << "not found";
    // Before a removal: the parent is told how many answers go with the child.
    // Either index may be the one the count goes through.
    QTest::newRow("counting a child's answers")
            << "count 1"
            << QStringList{QStringLiteral("answer_by_child_fact"),
                           QStringLiteral("answer_by_child_time")}
            << "20000";
}

void RecordStoreTest::damageMetByTheChildren()
{
    QFETCH(QString, use);
    QFETCH(QStringList, struck);
    QFETCH(QString, result);
    constexpr int Answers = 20000;
    FreshStart start;
    qint32 sister = 0;
    QCOMPARE(platform::AddChild(QStringLiteral("はな"), &sister), platform::ChildChange::Done);
    const DamageAfterOpening damage(start, Answers, 1, struck);
    StandardError errors;
    QCOMPARE(platform::ChooseRecordChild(1), 1);
    // Reads the children at opening, then enough of the answers to push their page out.
    const platform::RecordSummary opened =
            platform::ReadRecordSummary(DamageAfterOpening::dayOfTheAnswers());
    QVERIFY(opened.available && opened.damagedFile.isEmpty());
    damage.strike();

    auto change = [](platform::ChildChange change) {
        switch (change) {
        case platform::ChildChange::Done:
            return QStringLiteral("done");
        case platform::ChildChange::Duplicate:
            return QStringLiteral("duplicate");
        case platform::ChildChange::NotFound:
            return QStringLiteral("not found");
        case platform::ChildChange::LastChild:
            return QStringLiteral("last child");
        case platform::ChildChange::Refused:
            return QStringLiteral("refused");
        case platform::ChildChange::NoRecord:
            break;
        }
        return QStringLiteral("no record");
    };
    const qint32 id = use.section(QLatin1Char(' '), 1).toInt();
    QString got;
    if (use == QLatin1String("list")) {
        QStringList children;
        for (const platform::ChildRecord &child : platform::ReadChildren())
            children << QStringLiteral("%1:%2").arg(child.id).arg(child.name);
        got = children.join(QLatin1Char(' '));
    } else if (use.startsWith(QLatin1String("choose"))) {
        got = QString::number(platform::ChooseRecordChild(id));
    } else if (use == QLatin1String("add")) {
        qint32 added = 0;
        got = change(platform::AddChild(QStringLiteral("けい"), &added));
        got += QStringLiteral(" %1").arg(added);
    } else if (use.startsWith(QLatin1String("rename"))) {
        got = change(platform::RenameChild(id, QStringLiteral("たろう")));
    } else if (use.startsWith(QLatin1String("remove"))) {
        got = change(platform::RemoveChild(id));
    } else {
        got = QString::number(platform::CountChildAnswers(id));
    }
    QCOMPARE(got, result);

    const platform::RecordSummary after = platform::ReadRecordSummary(QDate::currentDate());
    QVERIFY(after.available);
    QVERIFY(!after.damagedFile.isEmpty());
    QCOMPARE(after.answersKept, Answers);
    platform::RecordAnswer(answer(QDateTime::currentDateTimeUtc(), 3, 4, true, 77));
    platform::CloseRecordStore();
    const QString said = errors.text();
    QCOMPARE(said.count(QLatin1Char('\n')), 1);
    QVERIFY2(said.contains(QLatin1String("is damaged")), qPrintable(said));
    Sql sql(start.recordFile());
    QCOMPARE(sql.rows(QStringLiteral("SELECT count(*), (SELECT ms FROM answer ORDER BY id DESC "
                                     "LIMIT 1) FROM answer")),
             QStringList{QStringLiteral("%1|77").arg(Answers + 1)});
}

// A disk that fills up in the middle of a run is no damage: the record stops for this run,
// and the file stays where it is with every answer written before.
void RecordStoreTest::fullDiskIsNotDamage()
{
    FreshStart start;
    const QStringList before = filledRecord(start, 50);
    StandardError errors;
    QVERIFY(platform::ReadRecordSummary(QDate::currentDate()).available);

    // Files of this process cannot grow past this: the log fills up after a few answers.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    rlimit full = unlimited;
    full.rlim_cur = 256 * 1024;
    setrlimit(RLIMIT_FSIZE, &full);
    for (int i = 0; i < 100; ++i)
        platform::RecordAnswer(answer(QDateTime::currentDateTimeUtc(), 5, 5, true, 900));
    const platform::RecordSummary summary = platform::ReadRecordSummary(QDate::currentDate());
    setrlimit(RLIMIT_FSIZE, &unlimited);
    platform::CloseRecordStore();
    const QString said = errors.text();

    QVERIFY(!summary.available);
    QCOMPARE(summary.damagedFile, QString());
    QCOMPARE(setAside(start.recordFile()), QStringList());
    QCOMPARE(said.count(QLatin1Char('\n')), 1);
    QVERIFY2(said.contains(QLatin1String("the rest of this run is not recorded")),
             qPrintable(said));
    Sql sql(start.recordFile());
    QCOMPARE(sql.one(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    const QStringList after = sql.rows(QStringLiteral("SELECT * FROM answer ORDER BY id"));
    QVERIFY2(after.size() > before.size() && after.size() < before.size() + 100,
             qPrintable(QString::number(after.size())));
    QCOMPARE(after.mid(0, before.size()), before);
}

// A second copy of the program leaves the first one's file alone and keeps no record.
void RecordStoreTest::lockedFile_data()
{
    QTest::addColumn<bool>("fromAnotherProcess");
    QTest::addColumn<QByteArray>("content"); // none: a record of this program's
    QTest::newRow("another connection") << false << QByteArray();
    QTest::newRow("another process") << true << QByteArray();
    // Set aside when idle, but a newer copy that runs keeps its file.
    QTest::newRow("a newer tovik's, in another process")
            << true << databaseFile({QStringLiteral("CREATE TABLE answer (x)"), newerVersion()});
}

void RecordStoreTest::lockedFile()
{
    QFETCH(bool, fromAnotherProcess);
    QFETCH(QByteArray, content);
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (fromAnotherProcess && sqlite3.isEmpty())
        QSKIP("sqlite3 is not installed");

    FreshStart start;
    if (content.isEmpty()) {
        platform::RecordAnswer(answer(QDateTime::currentDateTimeUtc(), 4, 4, true, 900));
        platform::CloseRecordStore();
    } else {
        QDir().mkpath(QFileInfo(start.recordFile()).path());
        writeFile(start.recordFile(), content);
    }
    const QByteArray before = contentOf(start.recordFile());
    const QStringList take{QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"),
                           QStringLiteral("BEGIN EXCLUSIVE"), QStringLiteral("COMMIT"),
                           QStringLiteral("SELECT 'taken'")};

    QProcess holder;
    std::optional<Sql> holding;
    if (fromAnotherProcess) {
        holder.start(sqlite3, {start.recordFile()});
        QVERIFY(holder.waitForStarted());
        holder.write(take.join(QLatin1String(";\n")).toUtf8() + ";\n");
        QByteArray said;
        while (!said.contains("taken") && holder.waitForReadyRead(5000))
            said += holder.readAll();
        QVERIFY2(said.contains("taken"), said.constData());
    } else {
        holding.emplace(start.recordFile());
        QStringList said;
        for (const QString &statement : take)
            said = holding->rows(statement);
        QCOMPARE(said, QStringList{QStringLiteral("taken")});
    }

    StandardError errors;
    QCOMPARE(oneAnswer(start), OneAnswerSeen);
    QVERIFY(!platform::ReadRecordSummary(QDate::currentDate()).available);
    platform::CloseRecordStore();
    const QString said = errors.text();
    QCOMPARE(said.count(QLatin1Char('\n')), 1);
    QVERIFY2(said.contains(QLatin1String("in use by another copy")), qPrintable(said));

    holding.reset();
    if (fromAnotherProcess) {
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(5000));
    }
    QCOMPARE(setAside(start.recordFile()), QStringList());
    QCOMPARE(contentOf(start.recordFile()), before);
    if (content.isEmpty()) {
        Sql sql(start.recordFile());
        QCOMPARE(sql.rows(QStringLiteral("SELECT a, b FROM answer")),
                 QStringList{QStringLiteral("4|4")});
    }
}

// No folder for the record: no record, and the drills as always.
void RecordStoreTest::noFolder_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("its place taken by a file") << false;
    QTest::newRow("a read-only folder") << true;
}

void RecordStoreTest::noFolder()
{
    QFETCH(bool, readOnly);
    if (readOnly && geteuid() == 0)
        QSKIP("root writes into read-only folders");
    FreshStart start;
    const QString folder = QFileInfo(start.recordFile()).path();
    if (readOnly) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    } else {
        writeFile(folder, "not a folder");
    }

    StandardError errors;
    QCOMPARE(oneAnswer(start), OneAnswerSeen);
    const platform::RecordSummary summary = platform::ReadRecordSummary(QDate::currentDate());
    platform::CloseRecordStore();
    const QString said = errors.text();
    if (readOnly)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!summary.available);
    QCOMPARE(summary.days.size(), 14);
    QCOMPARE(said.count(QLatin1Char('\n')), 1);
    QVERIFY2(said.contains(QLatin1String("no record")), qPrintable(said));
    QVERIFY(!QFileInfo::exists(start.recordFile()));
}

QTEST_MAIN(RecordStoreTest)
#include "tst_recordstore.moc"
