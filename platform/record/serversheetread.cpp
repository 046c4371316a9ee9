// The 九九検定表 on the school's server: the class's answers stay there, only each fact's
// figures come over; the answers still waiting on this computer are added as the copy of
// the rows would have them, once each.
#include "serversheetread.h"

#include "platform/record/attempt.h"
#include "platform/record/classsheetread.h"
#include "platform/record/recordstore.h"
#include "platform/record/summaryread.h"
#include "platform/record/testkind.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <array>
#include <vector>

namespace platform {

namespace {

// A time on the server as the queue and the copy keep it: UTC to the millisecond.
QString serverTime(const QString &column)
{
    return QStringLiteral("to_char(%1 AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')")
            .arg(column);
}

QString arrayOf(const QStringList &items)
{
    QStringList quoted;
    quoted.reserve(items.size());
    for (const QString &item : items)
        quoted << QLatin1Char('"') + item + QLatin1Char('"');
    return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString stamp(const QDate &day)
{
    return day.startOfDay().toUTC().toString(Qt::ISODateWithMs);
}

int factIndex(int a, int b)
{
    return a < 1 || a > 9 || b < 1 || b > 9 ? -1 : (a - 1) * 9 + (b - 1);
}

// Beyond this many days from the week's first the answers come one by one (a clock far
// ahead, say), not as days.
constexpr int DaysCounted = 31;

// Cutoffs before the week's first day for a fact's latest answers, the latest first.
const QList<int> SinceDays{0, 7, 14, 28, 56, 91, 182, 364};

struct Candidate
{
    QString at;
    QString id;
    Attempt attempt;
    int newest = 0; // its place among the fact's latest on the server; 0 for a waiting one
};

struct ChildFigures
{
    std::array<QList<Candidate>, 81> recent;
    QString lastAt;
    QSet<QDate> days;
};

class ServerRead
{
public:
    explicit ServerRead(const QSqlDatabase &db, QSqlError &error) : m_query(db), m_error(error)
    {
        m_query.setForwardOnly(true);
    }

    bool run(const QString &sql, const QVariantList &values)
    {
        if (!m_query.prepare(sql)) {
            m_error = m_query.lastError();
            return false;
        }
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (!m_query.exec()) {
            m_error = m_query.lastError();
            return false;
        }
        return true;
    }
    bool next() { return m_query.next(); }
    QVariant value(int i) const { return m_query.value(i); }
    bool ended()
    {
        if (!m_query.lastError().isValid())
            return true;
        m_error = m_query.lastError();
        return false;
    }
    bool statement(const QString &sql)
    {
        if (m_query.exec(sql))
            return true;
        m_error = m_query.lastError();
        return false;
    }

private:
    QSqlQuery m_query;
    QSqlError &m_error;
};

void foldBest(TestBest &best, int ms, bool gold)
{
    best.bestMs = best.passed ? std::min(best.bestMs, ms) : ms;
    best.gold = best.gold || gold;
    best.passed = true;
}

// The test's place in the sheet, as the card takes it; -1 for a row it does not show.
int testPlace(int table, const QString &key)
{
    TestKind kind;
    if (!KindFromKey(key, kind))
        return -1;
    if ((kind == TestKind::Meijin) != (table == 0) || table < 0 || table > 9)
        return -1;
    return TestIndex(qint16(table), kind);
}

} // namespace

bool ReadServerSheet(const QSqlDatabase &server, const QList<ClassChild> &children,
                     const QDate &weekStart, const QueuedSheetRows &queued, ClassSheet &sheet,
                     QSqlError &error)
{
    sheet.rows.clear();
    QHash<qint32, int> rowOf;
    QStringList ids;
    const RecordSummary empty = EmptySummary(weekStart, 0);
    for (const ClassChild &child : children) {
        rowOf.insert(child.id, int(sheet.rows.size()));
        ids << QString::number(child.id);
        ClassSheetRow row;
        row.child = child;
        row.facts = empty.facts;
        sheet.rows.append(row);
    }
    std::vector<ChildFigures> figures(size_t(sheet.rows.size()));
    const QString childIds = QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}');
    QStringList bounds;
    for (int day = 0; day <= DaysCounted; ++day)
        bounds << stamp(weekStart.addDays(day));
    const QString weekFrom = bounds.first();

    ServerRead read(server, error);
    // One snapshot for all of it: a row the sender brings meanwhile is in every figure or
    // in none, and then still in the queue as read before.
    if (!read.statement(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY")))
        return false;
    auto fail = [&] {
        QSqlQuery(server).exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    // Compiling these small reads costs more than running them.
    if (!read.statement(QStringLiteral("SET LOCAL jit = off")))
        return fail();

    QSet<QString> sent;
    if (!queued.answers.isEmpty() || !queued.tests.isEmpty()) {
        QStringList answerIds, testIds;
        for (const QVariantList &row : queued.answers)
            answerIds << row.at(0).toString();
        for (const QVariantList &row : queued.tests)
            testIds << row.at(0).toString();
        if (!read.run(QStringLiteral("SELECT id::text FROM answer WHERE id = ANY(?::uuid[]) "
                                     "UNION ALL SELECT id::text FROM test "
                                     "WHERE id = ANY(?::uuid[])"),
                      {arrayOf(answerIds), arrayOf(testIds)}))
            return fail();
        while (read.next())
            sent.insert(read.value(0).toString());
        if (!read.ended())
            return fail();
    }

    // Each fact's counts, the last answer of any kind of row, and how many of the fact's
    // answers are as new as each of the cutoffs.
    QStringList cutoffs;
    QVariantList countValues;
    QString sinceCounts;
    for (const int days : SinceDays) {
        cutoffs << stamp(weekStart.addDays(-days));
        countValues << cutoffs.last();
        sinceCounts += QStringLiteral(", count(*) FILTER (WHERE answered_at >= ?::timestamptz)");
    }
    countValues << childIds;
    // The counts' table of the class's facts kept in memory rather than sorted; the sort of
    // the latest answers below is quicker with the server's own setting, in parallel.
    if (!read.statement(QStringLiteral("SET LOCAL work_mem = '16MB'")))
        return fail();
    if (!read.run(QStringLiteral("SELECT child, a, b, count(*), count(*) FILTER (WHERE correct "
                                 "= 0), %1%2 FROM answer WHERE child = ANY(?::integer[]) "
                                 "GROUP BY child, a, b")
                          .arg(serverTime(QStringLiteral("max(answered_at)")), sinceCounts),
                  countValues))
        return fail();
    // Per child, the latest cutoff that still holds the latest answers of each of her facts;
    // SinceDays.size() for none, -1 for a child without answers.
    std::vector<qsizetype> since(size_t(sheet.rows.size()), -1);
    while (read.next()) {
        const int row = rowOf.value(read.value(0).toInt(), -1);
        if (row < 0)
            continue;
        QString &last = figures[size_t(row)].lastAt;
        last = std::max(last, read.value(5).toString());
        const int fact = factIndex(read.value(1).toInt(), read.value(2).toInt());
        if (fact < 0)
            continue;
        FactRecord &record = sheet.rows[row].facts[size_t(fact)];
        record.asked = read.value(3).toInt();
        record.missed = read.value(4).toInt();
        const int needed = std::min(RecentAttemptsRead, record.asked);
        qsizetype cutoff = 0;
        while (cutoff < SinceDays.size() && read.value(6 + int(cutoff)).toInt() < needed)
            ++cutoff;
        since[size_t(row)] = std::max(since[size_t(row)], cutoff);
    }
    if (!read.ended() || !read.statement(QStringLiteral("SET LOCAL work_mem TO DEFAULT")))
        return fail();

    // The latest answers of each fact, newest first: each child's from her cutoff on, through
    // the index of her answers by time, so only those are sorted. When none has one, all of
    // them at once, under one key to part by, which sorts faster than three.
    QStringList withAnswers, sinceTimes;
    bool anyCutoff = false;
    for (qsizetype row = 0; row < sheet.rows.size(); ++row) {
        const qsizetype cutoff = since[size_t(row)];
        if (cutoff < 0)
            continue;
        withAnswers << QString::number(sheet.rows.at(row).child.id);
        anyCutoff = anyCutoff || cutoff < SinceDays.size();
        sinceTimes << (cutoff < SinceDays.size() ? cutoffs.at(cutoff)
                                                 : QStringLiteral("-infinity"));
    }
    const QString ranked = QStringLiteral(
            "row_number() OVER (PARTITION BY %1 ORDER BY answered_at DESC, id DESC) AS n "
            "FROM answer WHERE %2 AND a BETWEEN 1 AND 9 AND b BETWEEN 1 AND 9");
    const QString recentSql = anyCutoff
            ? QStringLiteral("SELECT c.child, r.a, r.b, r.correct, r.ms, %1, r.id::text, "
                             "r.n FROM unnest(?::integer[], ?::timestamptz[]) AS c(child, "
                             "since) CROSS JOIN LATERAL (SELECT * FROM (SELECT a, b, "
                             "correct, ms, answered_at, id, %2) AS x WHERE n <= ?) AS r")
                      .arg(serverTime(QStringLiteral("r.answered_at")),
                           ranked.arg(QStringLiteral("a * 10 + b"),
                                      QStringLiteral("child = c.child "
                                                     "AND answered_at >= c.since")))
            : QStringLiteral("SELECT child, a, b, correct, ms, %1, id::text, n FROM ("
                             "SELECT child, a, b, correct, ms, answered_at, id, %2) AS x "
                             "WHERE n <= ?")
                      .arg(serverTime(QStringLiteral("answered_at")),
                           ranked.arg(QStringLiteral("child::bigint * 100 + a * 10 + b"),
                                      QStringLiteral("child = ANY(?::integer[])")));
    const QString withIds =
            QLatin1Char('{') + withAnswers.join(QLatin1Char(',')) + QLatin1Char('}');
    if (!withAnswers.isEmpty()
        && !read.run(recentSql,
                     anyCutoff ? QVariantList{withIds, arrayOf(sinceTimes), RecentAttemptsRead}
                               : QVariantList{withIds, RecentAttemptsRead}))
        return fail();
    while (!withAnswers.isEmpty() && read.next()) {
        const int row = rowOf.value(read.value(0).toInt(), -1);
        const int fact = factIndex(read.value(1).toInt(), read.value(2).toInt());
        if (row < 0 || fact < 0)
            continue;
        figures[size_t(row)].recent[size_t(fact)].append(
                {read.value(5).toString(), read.value(6).toString(),
                 Attempt{read.value(3).toInt() != 0, read.value(4).toInt()},
                 read.value(7).toInt()});
    }
    if (!read.ended())
        return fail();

    if (!read.run(QStringLiteral("SELECT child, tbl, kind, min(ms), max(gold) FROM test "
                                 "WHERE child = ANY(?::integer[]) AND passed = 1 "
                                 "GROUP BY child, tbl, kind"),
                  {childIds}))
        return fail();
    while (read.next()) {
        const int row = rowOf.value(read.value(0).toInt(), -1);
        const int place = testPlace(read.value(1).toInt(), read.value(2).toString());
        if (row < 0 || place < 0)
            continue;
        foldBest(sheet.rows[row].tests[size_t(place)], read.value(3).toInt(),
                 read.value(4).toInt() != 0);
    }
    if (!read.ended())
        return fail();

    // The week's local days as this computer counts them: each day from its own midnight,
    // sent as the bounds between them.
    if (!read.run(QStringLiteral("SELECT child, width_bucket(answered_at, ?::timestamptz[]), "
                                 "NULL::text FROM answer WHERE child = ANY(?::integer[]) "
                                 "AND answered_at >= ?::timestamptz "
                                 "AND answered_at < ?::timestamptz GROUP BY 1, 2 "
                                 "UNION ALL SELECT DISTINCT child, 0, %1 FROM answer "
                                 "WHERE child = ANY(?::integer[]) "
                                 "AND answered_at >= ?::timestamptz")
                          .arg(serverTime(QStringLiteral("answered_at"))),
                  {arrayOf(bounds), childIds, weekFrom, bounds.last(), childIds, bounds.last()}))
        return fail();
    while (read.next()) {
        const int row = rowOf.value(read.value(0).toInt(), -1);
        if (row < 0)
            continue;
        const int bucket = read.value(1).toInt();
        figures[size_t(row)].days.insert(bucket > 0 ? weekStart.addDays(bucket - 1)
                                                    : LocalDayOf(read.value(2).toString()));
    }
    if (!read.ended() || !read.statement(QStringLiteral("COMMIT")))
        return fail();

    // The waiting rows the server did not have in that snapshot.
    bool added = false;
    for (const QVariantList &answer : queued.answers) {
        const int row = rowOf.value(answer.at(1).toInt(), -1);
        if (row < 0 || sent.contains(answer.at(0).toString()))
            continue;
        ChildFigures &mine = figures[size_t(row)];
        added = true;
        const QString at = answer.at(2).toString();
        mine.lastAt = std::max(mine.lastAt, at);
        if (at >= weekFrom)
            mine.days.insert(LocalDayOf(at));
        const int fact = factIndex(answer.at(3).toInt(), answer.at(4).toInt());
        if (fact < 0)
            continue;
        const bool right = answer.at(7).toInt() != 0;
        FactRecord &record = sheet.rows[row].facts[size_t(fact)];
        ++record.asked;
        record.missed += right ? 0 : 1;
        mine.recent[size_t(fact)].append(
                {at, answer.at(0).toString(), Attempt{right, answer.at(8).toInt()}});
    }
    for (const QVariantList &test : queued.tests) {
        const int row = rowOf.value(test.at(1).toInt(), -1);
        if (row < 0 || sent.contains(test.at(0).toString()) || test.at(9).toInt() != 1)
            continue;
        const int place = testPlace(test.at(3).toInt(), test.at(4).toString());
        if (place >= 0)
            foldBest(sheet.rows[row].tests[size_t(place)], test.at(5).toInt(),
                     test.at(10).toInt() != 0);
    }

    for (qsizetype row = 0; row < sheet.rows.size(); ++row) {
        ChildFigures &mine = figures[size_t(row)];
        ClassSheetRow &sheetRow = sheet.rows[row];
        for (size_t fact = 0; fact < mine.recent.size(); ++fact) {
            QList<Candidate> &recent = mine.recent[fact];
            // The copy of the rows is in the server's order until a waiting row joins it;
            // then all of it by time, then id, as texts.
            if (added)
                std::sort(recent.begin(), recent.end(), [](const Candidate &x, const Candidate &y) {
                    return x.at != y.at ? x.at > y.at : x.id > y.id;
                });
            else
                std::sort(recent.begin(), recent.end(), [](const Candidate &x, const Candidate &y) {
                    return x.newest < y.newest;
                });
            for (qsizetype i = 0; i < recent.size() && i < RecentAttemptsRead; ++i)
                sheetRow.facts[fact].recent.append(recent.at(i).attempt);
        }
        if (!mine.lastAt.isEmpty())
            sheetRow.lastDay = LocalDayOf(mine.lastAt);
        sheetRow.daysThisWeek = int(mine.days.size());
    }
    return true;
}

} // namespace platform
