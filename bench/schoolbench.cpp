// A school's record on its server, over a year's answers: an answer queued on the computer,
// thirty computers' answers taken by the server at once, a child's card and the class's
// test table read from it. The server and its year come from bench/school.sh.
//
//   tovik_schoolbench [--quick]      with TOVIK_RECORD naming the filled server
#include "platform/record/answerqueue.h"
#include "platform/record/recordplace.h"
#include "platform/record/recordstore.h"
#include "platform/record/schoolserver.h"
#include "platform/record/serverschema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Figures in milliseconds. A default one, all zeros, stands for a run that took no samples.
struct Spread
{
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    size_t count = 0;
};

// Takes the samples by value, since it sorts them; the caller's order is left alone.
Spread spreadOf(std::vector<double> ms)
{
    Spread spread;
    if (ms.empty())
        return spread;
    std::sort(ms.begin(), ms.end());
    spread.count = ms.size();
    // With an even count this is the upper of the two middle samples: of 4, index 2, the third
    // smallest.
    spread.p50 = ms[ms.size() / 2];
    // Of 2000 samples this is index 1980. Up to 100 samples it is the last index (50 give 49), so
    // p99 equals max in the short runs.
    spread.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    spread.max = ms.back();
    return spread;
}

// The verdict compares p99 alone with the goal; it is only printed and does not change the exit
// status.
void row(const char *what, const Spread &spread, double goal)
{
    std::printf("%-44s %8zu %9.3f %9.3f %9.3f   %s (goal %.0f ms)\n", what, spread.count,
                spread.p50, spread.p99, spread.max, spread.p99 <= goal ? "ok  " : "OVER", goal);
}

// Ten values in the column order of the INSERT in thirtyWriters, which adds the computer's name as
// the eleventh. The factors walk through the 81 pairs (i = 10 gives 2 and 2), while the typed
// answer stays 12 whatever they are. The fresh id keeps ON CONFLICT from dropping the row, and the
// empty last value leaves run null.
QVariantList answer(int child, int i)
{
    return {QUuid::createUuid().toString(QUuid::WithoutBraces),
            child,
            QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
            1 + i % 9,
            1 + i / 9 % 9,
            QStringLiteral("12"),
            12,
            1,
            1800,
            QVariant()};
}

// The child's path: the record's thread puts the answer in the computer's queue.
Spread queueing(int count)
{
    // Declared before the queue, so that it is destroyed after it and the folder outlives the
    // queue's use of it.
    QTemporaryDir dir;
    platform::AnswerQueue queue(QStringLiteral("bench-queue"));
    QString why;
    if (!queue.open(dir.path(), why)) {
        std::fprintf(stderr, "schoolbench: %s\n", qPrintable(why));
        return {};
    }
    std::vector<double> ms;
    ms.reserve(count);
    QSqlError error;
    for (int i = 0; i < count; ++i) {
        // Made before the timer starts, so that the id and the time's formatting are not measured.
        const QVariantList values = answer(1, i);
        QElapsedTimer timer;
        timer.start();
        queue.add(platform::SentKind::Answer, values, error);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    return spreadOf(ms);
}

// Thirty computers each sending an answer every 2 s, each as the sender does: the answer
// and the computer's sign of life in one transaction.
Spread thirtyWriters(const platform::ServerAddress &address, int seconds)
{
    constexpr int Writers = 30;
    // Guards all; each thread gathers its own samples and takes the lock once, at its end.
    std::mutex mutex;
    std::vector<double> all;
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int w = 0; w < Writers; ++w) {
        // w is copied because the loop goes on changing it. The rest is held by reference, which
        // the joins below make possible.
        threads.emplace_back([&, w] {
            const QString name = QStringLiteral("bench-writer-%1").arg(w);
            {
                // Opened inside the thread, because Qt lets a connection be used only by the
                // thread that made it; the name differs for each writer for the same reason.
                QSqlDatabase db;
                QString why;
                if (!platform::ConnectServer(db, name, address, QStringLiteral("bench"), why)) {
                    std::fprintf(stderr, "schoolbench: %s\n", qPrintable(why));
                    ++failures;
                    return;
                }
                QSqlQuery insert(db);
                // Both statements are prepared once, outside the measured time.
                insert.prepare(QStringLiteral(
                        "INSERT INTO answer (id, child, answered_at, a, b, typed, value, correct, "
                        "ms, run, computer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                        "ON CONFLICT (id) DO NOTHING"));
                QSqlQuery contact(db);
                contact.prepare(QStringLiteral(
                        "INSERT INTO computer (name, last_contact, queued) VALUES (?, now(), 0) "
                        "ON CONFLICT (name) DO UPDATE SET last_contact = excluded.last_contact, "
                        "queued = excluded.queued"));
                std::vector<double> mine;
                // Spread over the 2 s, as computers started by hand are.
                QThread::msleep(w * 2000 / Writers);
                // Started after the staggered sleep, so every writer gets the full time: at 20 s
                // about ten answers each, some 300 in all.
                QElapsedTimer run;
                run.start();
                for (int i = 0; run.elapsed() < seconds * 1000; ++i) {
                    // Keeps the child within 1 to 600. Writer 2 begins at child 41, and writer 29
                    // comes round to child 1 at i = 20.
                    const QVariantList values = answer(1 + (w * 20 + i) % 600, i);
                    QElapsedTimer timer;
                    timer.start();
                    // ok carries the first failure forward: the statements after it are skipped,
                    // commit included, and the transaction is rolled back. The measured time runs
                    // from the beginning of the transaction to its commit.
                    bool ok = db.transaction();
                    for (int v = 0; v < values.size(); ++v)
                        insert.bindValue(v, values.at(v));
                    insert.bindValue(int(values.size()), name);
                    ok = ok && insert.exec();
                    contact.bindValue(0, name);
                    ok = ok && contact.exec() && db.commit();
                    if (!ok) {
                        ++failures;
                        db.rollback();
                    }
                    mine.push_back(timer.nsecsElapsed() / 1e6);
                    // The pause follows the transaction, so the interval is 2 s plus the time the
                    // transaction took.
                    QThread::msleep(2000);
                }
                std::lock_guard lock(mutex);
                all.insert(all.end(), mine.begin(), mine.end());
                platform::DisconnectServer(db, name);
            }
        });
    }
    // After the joins no thread touches the locals, so all can be read without the lock.
    for (std::thread &thread : threads)
        thread.join();
    if (failures > 0)
        std::fprintf(stderr, "schoolbench: %d inserts failed\n", int(failures));
    return spreadOf(all);
}

// The 検定表 of 40 children: each one's best passing time and gold of every test.
Spread classTests(const platform::ServerAddress &address, int rounds)
{
    QSqlDatabase db;
    QString why;
    const QString name = QStringLiteral("bench-class");
    std::vector<double> ms;
    if (!platform::ConnectServer(db, name, address, QStringLiteral("bench"), why)) {
        std::fprintf(stderr, "schoolbench: %s\n", qPrintable(why));
        return {};
    }
    {
        // In a block of its own, so that the query is gone before its connection is given up.
        QSqlQuery query(db);
        // The rows are read once, in order, so Qt need not keep them for going back.
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT child, tbl, kind, min(ms), max(gold) FROM test "
                                     "WHERE child BETWEEN ? AND ? AND passed = 1 "
                                     "GROUP BY child, tbl, kind"));
        for (int r = 0; r < rounds; ++r) {
            // Fourteen classes of 40 in turn: r = 13 asks for children 521 to 560, and r = 14
            // starts again at child 1.
            const int first = 1 + r * 40 % 560;
            QElapsedTimer timer;
            timer.start();
            query.bindValue(0, first);
            query.bindValue(1, first + 39);
            int rows = 0;
            if (query.exec())
                while (query.next())
                    ++rows;
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    platform::DisconnectServer(db, name);
    return spreadOf(ms);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const platform::RecordPlace place = platform::ChosenRecordPlace();
    if (place.kind != platform::RecordPlace::Kind::Server || !place.wrong.isEmpty()) {
        std::fprintf(stderr, "schoolbench: TOVIK_RECORD must name the filled server (%s)\n",
                     qPrintable(place.wrong));
        return 2;
    }
    std::printf("%-44s %8s %9s %9s %9s\n", "ms", "count", "p50", "p99", "max");
    row("an answer into the computer's queue", queueing(quick ? 2000 : 20000), 1);

    // The card of a child of the year's, through the program's own record: the server's
    // rows and the queue's, read into the card.
    QTemporaryDir home;
    // Set before the record starts, so that its local files go to the temporary folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    platform::StartRecordStore();
    std::vector<double> cards;
    std::vector<double> handOvers;
    int asked = 0;
    for (int r = 0; r < (quick ? 5 : 20); ++r) {
        // A different child each round, so that no card is read twice: 2, 31, 60 and so on up to
        // 553.
        platform::ChooseRecordChild(2 + r * 29 % 598);
        QElapsedTimer timer;
        timer.start();
        const platform::RecordSummary summary =
                platform::ReadRecordSummary(QDate::currentDate(), 14);
        cards.push_back(timer.nsecsElapsed() / 1e6);
        // Reset each round, so the number printed below is the last card's alone.
        asked = 0;
        for (const platform::FactRecord &fact : summary.facts)
            asked += fact.asked;
        platform::AnswerRecord given;
        given.atUtc = QDateTime::currentDateTimeUtc();
        given.a = 3;
        given.b = 4;
        given.typed = QStringLiteral("12");
        given.value = 12;
        given.right = true;
        given.ms = 1500;
        // Restarted, so that the hand-over is measured apart from the card's reading.
        timer.start();
        platform::RecordAnswer(given);
        handOvers.push_back(timer.nsecsElapsed() / 1e6);
    }
    row("an answer handed over in the child's path", spreadOf(handOvers), 1);
    std::printf("  (a card holds about %d answers)\n", asked);
    row("a child's card from the server", spreadOf(cards), 150);

    // The teacher's 九九検定表 of a class of 40 through the program's own record, in the last
    // week of school.sh's year (200 days from 2026-04-06), so that its days are counted too.
    const QDate lastWeek(2026, 10, 19);
    std::vector<double> sheets;
    const QList<platform::ClassRecord> classes = platform::ReadClasses();
    int children = 0;
    int days = 0;
    // Every round reads the same first class; without classes nothing is read and the count stays
    // 0.
    for (int r = 0; r < (quick ? 3 : 5) && !classes.isEmpty(); ++r) {
        QElapsedTimer timer;
        timer.start();
        const platform::ClassSheet sheet = platform::ReadClassSheet(classes.first().id, lastWeek);
        sheets.push_back(timer.nsecsElapsed() / 1e6);
        children = int(sheet.rows.size());
        days = 0;
        for (const platform::ClassSheetRow &child : sheet.rows)
            days += child.daysThisWeek;
    }
    std::printf("  (a class of %d, %d days of theirs in the week)\n", children, days);
    row("the 検定表 of 40 children from the server", spreadOf(sheets), 300);
    // Closed while the temporary folder and Qt's SQL parts still exist.
    platform::CloseRecordStore();

    row("the test bests of 40 children, one query", classTests(place.address, quick ? 10 : 50),
        300);
    // Its inserts stay in the server's answer table. Coming last, they cannot add to what the
    // readings above go through, but a second run on the same server starts with them there.
    row("an insert, 30 computers every 2 s", thirtyWriters(place.address, quick ? 20 : 60), 20);
    return 0;
}
