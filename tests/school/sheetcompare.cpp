// The 九九検定表 figured on the school's server against the class's rows copied from it, as
// the sheet was read before: a class with varied answers on the server and in a computer's
// queue, some in both, read both ways in several weeks, before and after the queue is sent.
//
//   tovik_sheetcompare compare URI FOLDER   fills the server URI names (as its owner) and a
//                                           queue in FOLDER, compares; prints the sheet of
//                                           the week of 2026-10-19 as one line
//   tovik_sheetcompare program              that sheet through the program's own record
//                                           (TOVIK_RECORD), or "unavailable"
//
// Run in Europe/Berlin (TZ), whose summer time ends in that week.
#include "platform/record/answerqueue.h"
#include "platform/record/classsheetread.h"
#include "platform/record/classtable.h"
#include "platform/record/recordplace.h"
#include "platform/record/recordstore.h"
#include "platform/record/schoolrecord.h"
#include "platform/record/schoolserver.h"
#include "platform/record/serverschema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <cstdio>

namespace {

using platform::SentKind;

const QDate SummerTimeEnds(2026, 10, 19); // its Sunday is 25 hours long
// The last one is over a year after every answer but one child's oldest.
const QList<QDate> Weeks{QDate(2026, 10, 12), SummerTimeEnds, QDate(2026, 10, 26),
                         QDate(2027, 1, 4), QDate(2028, 1, 3)};

QString utc(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

QString local(int month, int day, int hour, int minute, int ms = 0)
{
    return utc(QDateTime(QDate(2026, month, day), QTime(hour, minute).addMSecs(ms)));
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QVariantList answerRow(qint32 child, const QString &at, int a, int b, bool right, int ms)
{
    return {newId(), child, at, a, b, QStringLiteral("12"), a * b, right ? 1 : 0, ms, QVariant()};
}

QVariantList testRow(qint32 child, const QString &at, int table, const QString &kind, int ms,
                     bool passed, bool gold)
{
    return {newId(),        child, at, table,          kind,         ms,
            passed ? 9 : 7, 9,     1,  passed ? 1 : 0, gold ? 1 : 0, 30000};
}

// Where each row goes.
struct Fixture
{
    QList<QVariantList> serverAnswers, serverTests;
    QList<QVariantList> queuedAnswers, queuedTests;
    int bothAnswers = 0;
    qint32 classId = 0;
    QList<qint32> children; // by number: A, B, C, D, E
    qint32 outsider = 0;
};

bool exec(QSqlQuery &query, const QString &sql, const QVariantList &values = {})
{
    if (!query.prepare(sql)) {
        std::fprintf(stderr, "sheetcompare: %s\n", qPrintable(query.lastError().text()));
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec()) {
        std::fprintf(stderr, "sheetcompare: %s\n", qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

bool makeClass(QSqlDatabase &db, Fixture &fixture)
{
    QSqlQuery query(db);
    for (const char *name : {"2-1", "2-2"}) {
        if (!exec(query, QStringLiteral("INSERT INTO class (name) VALUES (?) RETURNING id"),
                  {QString::fromUtf8(name)})
            || !query.next())
            return false;
        if (fixture.classId == 0)
            fixture.classId = query.value(0).toInt();
    }
    // Numbers out of the ids' order: the sheet is in the class's.
    const int numbers[] = {3, 1, 5, 2, 4};
    for (int i = 0; i < 6; ++i) {
        const bool outside = i == 5;
        if (!exec(query,
                  QStringLiteral("INSERT INTO child (name, class, class_number, reading) "
                                 "VALUES (?, ?, ?, '') RETURNING id"),
                  {QStringLiteral("child %1").arg(i),
                   outside ? fixture.classId + 1 : fixture.classId, outside ? 1 : numbers[i]})
            || !query.next())
            return false;
        if (outside)
            fixture.outsider = query.value(0).toInt();
        else
            fixture.children << query.value(0).toInt();
    }
    return true;
}

// Answers around the week whose Sunday ends summer time, facts each child asks often or
// seldom, misses, several at one millisecond, days at either side of local midnights.
void makeRows(Fixture &fixture)
{
    QRandomGenerator random(20261025);
    const qint32 a = fixture.children[0], b = fixture.children[1], d = fixture.children[3],
                 e = fixture.children[4];
    const QDateTime from(QDate(2026, 10, 1), QTime(6, 0));
    auto some = [&](qint32 child, int count, int tables, int days, QList<QVariantList> &into) {
        for (int i = 0; i < count; ++i) {
            const QDateTime at = from.addMSecs(qint64(random.bounded(days * 24 * 3600)) * 1000
                                               + random.bounded(1000));
            into << answerRow(child, utc(at), 1 + random.bounded(tables), 1 + random.bounded(9),
                              random.bounded(4) != 0, 800 + random.bounded(5000));
        }
    };
    // d practised three tables, and before the week only.
    for (const qint32 child : {a, d, e, fixture.outsider})
        some(child, 400, child == d ? 3 : 9, child == d ? 14 : 36, fixture.serverAnswers);
    // Four of one fact at the same millisecond, the newest of all; two more of another.
    const QString tie = local(10, 30, 16, 0, 250);
    for (int i = 0; i < 4; ++i)
        fixture.serverAnswers << answerRow(a, tie, 7, 8, i % 2 == 0, 2000 + i);
    fixture.serverAnswers << answerRow(a, tie, 7, 9, false, 3100)
                          << answerRow(a, tie, 7, 9, true, 3200);
    // The week's first midnight, either side; the long Sunday early and late; the Monday
    // after, the same UTC day as that Sunday's late answer.
    fixture.serverAnswers << answerRow(a, local(10, 18, 23, 59, 59999), 2, 2, true, 1500)
                          << answerRow(d, local(10, 19, 0, 0), 2, 3, true, 1500)
                          // one local day, two UTC days
                          << answerRow(d, local(10, 20, 1, 0), 2, 3, false, 1500)
                          << answerRow(d, local(10, 20, 3, 0), 2, 3, true, 1500)
                          << answerRow(d, local(10, 25, 0, 30), 2, 4, false, 1500)
                          << answerRow(d, local(10, 25, 23, 30), 2, 5, true, 1500)
                          << answerRow(d, local(10, 26, 0, 10), 2, 6, true, 1500)
                          // a fact the card has no cell for, the child's last answer
                          << answerRow(d, local(11, 2, 8, 0), 10, 3, true, 1500)
                          // a clock far ahead: beyond the days counted one by one
                          << answerRow(a, local(11, 25, 9, 0), 3, 3, true, 1500)
                          << answerRow(a, local(12, 3, 9, 0), 3, 4, false, 1500)
                          // a fact's third latest answer four weeks before the week exactly
                          << answerRow(d, local(9, 21, 0, 0), 4, 4, false, 1500)
                          << answerRow(d, local(9, 25, 8, 0), 4, 4, true, 1600)
                          << answerRow(d, local(10, 2, 8, 0), 4, 4, true, 1700)
                          // a fact answered twice, long ago
                          << answerRow(e, utc(QDateTime(QDate(2024, 10, 1), QTime(9, 0))), 9, 9,
                                       false, 5000)
                          << answerRow(e, utc(QDateTime(QDate(2025, 3, 1), QTime(9, 0))), 9, 9,
                                       true, 4000);
    const QStringList kinds{QStringLiteral("agari"), QStringLiteral("sagari"),
                            QStringLiteral("barabara")};
    for (const qint32 child : {a, d, e, fixture.outsider}) {
        for (int i = 0; i < 30; ++i)
            fixture.serverTests << testRow(child, local(10, 1 + i % 30, 10, i),
                                           1 + random.bounded(9), kinds.at(random.bounded(3)),
                                           15000 + random.bounded(20000), random.bounded(3) != 0,
                                           random.bounded(4) == 0);
    }
    fixture.serverTests << testRow(a, local(10, 20, 11, 0), 0, QStringLiteral("meijin"), 250000,
                                   true, false)
                        // no place on the sheet: めいじん's table is 0
                        << testRow(d, local(10, 20, 11, 0), 0, QStringLiteral("agari"), 100, true,
                                   true);

    // Waiting on the computer only: all of one child's, and some of another's, newer than
    // the server's, one at the millisecond of the four above, one of a fact new to her.
    some(b, 30, 9, 36, fixture.queuedAnswers);
    fixture.queuedAnswers << answerRow(a, tie, 7, 8, true, 2500)
                          << answerRow(a, local(10, 31, 9, 0), 7, 9, true, 900)
                          << answerRow(a, local(10, 26, 0, 5), 9, 9, false, 4000);
    fixture.queuedTests
            << testRow(b, local(10, 21, 9, 0), 3, QStringLiteral("sagari"), 21000, true, true)
            << testRow(b, local(10, 21, 9, 5), 2, QStringLiteral("agari"), 9000, false, false)
            << testRow(a, local(10, 22, 9, 0), 0, QStringLiteral("meijin"), 200000, true, true);
    // In both: the sender sent them and was cut off before it took them off the queue.
    for (int i = 0; i < 8; ++i) {
        const QVariantList row =
                answerRow(e, local(10, 20 + i % 3, 15, i), 1 + i, 1 + i, i % 3 != 0, 1000 + i);
        fixture.serverAnswers << row;
        fixture.queuedAnswers << row;
        ++fixture.bothAnswers;
    }
    const QVariantList both =
            testRow(e, local(10, 23, 9, 0), 5, QStringLiteral("barabara"), 12000, true, true);
    fixture.serverTests << both;
    fixture.queuedTests << both;
}

bool putOnServer(QSqlDatabase &db, const Fixture &fixture)
{
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    for (const SentKind kind : {SentKind::Answer, SentKind::Test}) {
        const QStringList &columns = platform::SentColumns(kind);
        if (!query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(platform::SentTable(kind),
                                        columns.join(QStringLiteral(", ")),
                                        QStringList(columns.size(), QStringLiteral("?"))
                                                .join(QStringLiteral(", ")))))
            return false;
        for (const QVariantList &row :
             kind == SentKind::Answer ? fixture.serverAnswers : fixture.serverTests) {
            for (int i = 0; i < row.size(); ++i)
                query.bindValue(i, row.at(i));
            if (!query.exec()) {
                std::fprintf(stderr, "sheetcompare: %s\n", qPrintable(query.lastError().text()));
                return false;
            }
        }
    }
    return db.commit();
}

QString described(const platform::ClassSheet &sheet)
{
    QStringList parts{QStringLiteral("available=%1").arg(sheet.available)};
    for (const platform::ClassSheetRow &row : sheet.rows) {
        QStringList facts;
        for (const platform::FactRecord &fact : row.facts) {
            QString recent;
            for (const platform::Attempt &attempt : fact.recent)
                recent += QStringLiteral("%1%2,").arg(attempt.right ? 'o' : 'x').arg(attempt.ms);
            facts << QStringLiteral("%1/%2[%3]").arg(fact.asked).arg(fact.missed).arg(recent);
        }
        QStringList tests;
        for (const platform::TestBest &test : row.tests)
            tests << QStringLiteral("%1%2%3").arg(test.passed).arg(test.gold).arg(test.bestMs);
        parts << QStringLiteral("child %1 no %2 %3 days=%4 last=%5 facts %6 tests %7")
                         .arg(row.child.id)
                         .arg(row.child.number)
                         .arg(row.child.name)
                         .arg(row.daysThisWeek)
                         .arg(row.lastDay.toString(Qt::ISODate), facts.join(QLatin1Char(' ')),
                              tests.join(QLatin1Char(' ')));
    }
    return parts.join(QLatin1Char('\n'));
}

QString digest(const platform::ClassSheet &sheet)
{
    return QString::fromLatin1(
            QCryptographicHash::hash(described(sheet).toUtf8(), QCryptographicHash::Sha1).toHex());
}

int failures = 0;

void check(const char *what, bool ok, const QString &detail = {})
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok) {
        ++failures;
        if (!detail.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(detail));
    }
}

// The first line where the two sheets part, for the log.
QString parting(const platform::ClassSheet &copied, const platform::ClassSheet &figured)
{
    const QStringList x = described(copied).split(QLatin1Char('\n'));
    const QStringList y = described(figured).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const QString left = x.value(i), right = y.value(i);
        if (left != right)
            return QStringLiteral("  copied:  %1\n  figured: %2").arg(left, right);
    }
    return {};
}

struct Reads
{
    QList<platform::ClassSheet> copied, figured;
};

Reads readBoth(platform::SchoolRecord &record, const Fixture &fixture)
{
    Reads reads;
    QList<platform::ClassChild> children;
    QSqlError error;
    record.onServer(
            [&](QSqlDatabase &db, QSqlError &failure) {
                return platform::SelectClassChildren(db, fixture.classId, children, failure);
            },
            error);
    QList<qint32> ids;
    for (const platform::ClassChild &child : std::as_const(children))
        ids << child.id;
    for (const QDate &week : Weeks) {
        platform::ClassSheet copied, figured;
        copied.available = record.readChildren(
                ids,
                [&](QSqlDatabase &db, QSqlError &failure) {
                    return platform::ReadSheet(db, fixture.classId, week, copied, failure);
                },
                error);
        figured.available = record.readSheet(children, week, figured, error);
        reads.copied << copied;
        reads.figured << figured;
    }
    return reads;
}

void compareWeeks(const char *when, const Reads &reads)
{
    for (qsizetype w = 0; w < Weeks.size(); ++w) {
        const QByteArray what =
                QStringLiteral("%1, the week of %2: the figured sheet is the copied one")
                        .arg(QString::fromUtf8(when), Weeks.at(w).toString(Qt::ISODate))
                        .toUtf8();
        check(what.constData(),
              reads.copied.at(w).available && reads.figured.at(w).available
                      && described(reads.copied.at(w)) == described(reads.figured.at(w)),
              parting(reads.copied.at(w), reads.figured.at(w)));
    }
}

int askedIn(const platform::ClassSheet &sheet)
{
    int asked = 0;
    for (const platform::ClassSheetRow &row : sheet.rows)
        for (const platform::FactRecord &fact : row.facts)
            asked += fact.asked;
    return asked;
}

int compare(const QString &uri, const QString &folder)
{
    platform::RecordPlace place;
    place.kind = platform::RecordPlace::Kind::Server;
    place.uri = uri;
    QString why;
    if (!platform::ParseServerUri(uri, place.address, why)) {
        std::fprintf(stderr, "sheetcompare: %s\n", qPrintable(why));
        return 2;
    }
    QSqlDatabase owner;
    if (!platform::ConnectServer(owner, QStringLiteral("owner"), place.address,
                                 QStringLiteral("test"), why)) {
        std::fprintf(stderr, "sheetcompare: %s\n", qPrintable(why));
        return 2;
    }
    Fixture fixture;
    if (!makeClass(owner, fixture))
        return 2;
    makeRows(fixture);
    if (!putOnServer(owner, fixture))
        return 2;
    {
        platform::AnswerQueue queue(QStringLiteral("filling"));
        QSqlError error;
        if (!queue.open(folder, why))
            return 2;
        for (const QVariantList &row : std::as_const(fixture.queuedAnswers))
            queue.add(SentKind::Answer, row, error);
        for (const QVariantList &row : std::as_const(fixture.queuedTests))
            queue.add(SentKind::Test, row, error);
        queue.close();
    }

    // The server takes no rows until it is let go: the queue keeps them meanwhile.
    QSqlQuery hold(owner);
    if (!owner.transaction()
        || !hold.exec(QStringLiteral("LOCK TABLE answer, test, lesson IN EXCLUSIVE MODE")))
        return 2;
    platform::SchoolRecord record(QStringLiteral("sheet"), place);
    if (!record.open(folder))
        return 2;
    const Reads waiting = readBoth(record, fixture);
    compareWeeks("with rows waiting", waiting);

    // What the fixture must show for the comparison to mean something.
    const platform::ClassSheet &summer = waiting.copied.at(1);
    int expected = 0;
    for (const QVariantList &row : std::as_const(fixture.serverAnswers))
        expected += row.at(1).toInt() != fixture.outsider && row.at(3).toInt() <= 9 ? 1 : 0;
    expected += int(fixture.queuedAnswers.size()) - fixture.bothAnswers;
    check("every answer of the class is counted once, the waiting ones too",
          askedIn(summer) == expected,
          QStringLiteral("  counted %1, expected %2").arg(askedIn(summer)).arg(expected));
    check("the class is listed in its numbers' order, without the other class's child",
          summer.rows.size() == 5 && summer.rows.at(0).child.number == 1
                  && summer.rows.at(4).child.number == 5);
    auto rowOf = [&](qint32 child) {
        for (const platform::ClassSheetRow &row : summer.rows)
            if (row.child.id == child)
                return row;
        return platform::ClassSheetRow();
    };
    // d from the week's first midnight on: the 19th, the 20th, the long Sunday, the Monday
    // after and a day in November (six UTC days).
    check("the week's days are local days", rowOf(fixture.children[3]).daysThisWeek == 5,
          QStringLiteral("  %1 days").arg(rowOf(fixture.children[3]).daysThisWeek));
    check("the last day is the last answer's, also of a fact without a cell",
          rowOf(fixture.children[3]).lastDay == QDate(2026, 11, 2));
    check("a child with nothing has no day", rowOf(fixture.children[2]).lastDay.isNull());
    check("a waiting test is on the sheet",
          rowOf(fixture.children[1])
                  .tests[size_t(platform::TestIndex(3, platform::TestKind::Sagari))]
                  .passed);

    platform::AnswerQueue watch(QStringLiteral("watching"));
    watch.open(folder, why);
    check("the rows waited in the queue meanwhile",
          watch.count() == fixture.queuedAnswers.size() + fixture.queuedTests.size());
    hold.exec(QStringLiteral("COMMIT"));
    QElapsedTimer sending;
    sending.start();
    while (watch.count() != 0 && sending.elapsed() < 30000)
        QThread::msleep(50);
    check("the queue is sent", watch.count() == 0);
    const Reads sent = readBoth(record, fixture);
    compareWeeks("all sent", sent);
    for (qsizetype w = 0; w < Weeks.size(); ++w)
        check("the sheet is the same once the waiting rows are on the server",
              described(sent.figured.at(w)) == described(waiting.figured.at(w)),
              parting(waiting.figured.at(w), sent.figured.at(w)));
    std::printf("sheet %s\n", qPrintable(digest(sent.figured.at(1))));
    platform::DisconnectServer(owner, QStringLiteral("owner"));
    return failures == 0 ? 0 : 1;
}

int program()
{
    platform::StartRecordStore();
    qint32 classId = 0;
    for (const platform::ClassRecord &known : platform::ReadClasses())
        if (known.name == QLatin1String("2-1"))
            classId = known.id;
    const platform::ClassSheet sheet = platform::ReadClassSheet(classId, SummerTimeEnds);
    if (sheet.available)
        std::printf("sheet %s\n", qPrintable(digest(sheet)));
    else
        std::printf("unavailable, %d rows\n", int(sheet.rows.size()));
    platform::CloseRecordStore();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.first() == QLatin1String("compare"))
        return compare(args.at(1), args.at(2));
    if (args.size() == 1 && args.first() == QLatin1String("program"))
        return program();
    std::fprintf(stderr, "usage: tovik_sheetcompare compare URI FOLDER | program\n");
    return 2;
}
