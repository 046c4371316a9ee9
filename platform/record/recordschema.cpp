// The record's schema steps and the running of them.
#include "recordschema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace platform {

namespace {

// Version 5 to 6: a school's class on the family's record. The family's children stay as
// they were, in no class. The child table is made anew, as plain SQL can take a constraint
// off only that way: in a class two children may share a name, told apart by their numbers.
// Nothing refers to a child's row by a foreign key, so the ids carry over as they are.
QStringList classStep()
{
    return {
            QStringLiteral("CREATE TABLE class ("
                           " id INTEGER PRIMARY KEY,"
                           " name TEXT NOT NULL UNIQUE,"
                           // The class's own limits, NULL where the settings' value holds;
                           // a child's own go before them.
                           " limit_agari_ms INTEGER,"
                           " limit_sagari_ms INTEGER,"
                           " limit_barabara_ms INTEGER,"
                           " limit_meijin_ms INTEGER)"),
            QStringLiteral("CREATE TABLE child_in_class ("
                           " id INTEGER PRIMARY KEY,"
                           " name TEXT NOT NULL," // '': not named yet
                           " limit_agari_ms INTEGER,"
                           " limit_sagari_ms INTEGER,"
                           " limit_barabara_ms INTEGER,"
                           " limit_meijin_ms INTEGER,"
                           " class INTEGER REFERENCES class(id)," // NULL: the family's
                           " class_number INTEGER,"               // 出席番号, NULL outside a class
                           " reading TEXT NOT NULL DEFAULT ''," // よみ in kana, '' for none
                           " UNIQUE (class, class_number))"),
            QStringLiteral("INSERT INTO child_in_class (id, name, limit_agari_ms,"
                           " limit_sagari_ms, limit_barabara_ms, limit_meijin_ms)"
                           " SELECT id, name, limit_agari_ms, limit_sagari_ms,"
                           " limit_barabara_ms, limit_meijin_ms FROM child"),
            QStringLiteral("DROP TABLE child"),
            QStringLiteral("ALTER TABLE child_in_class RENAME TO child"),
    };
}

} // namespace

// The steps from each schema version to the next. A new version appends its step and never
// changes the ones before.
const QList<QStringList> &RecordMigrationSteps()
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
            {
                    // The timed tests, each one child's; their answers are in answer as well.
                    QStringLiteral("CREATE TABLE test ("
                                   " id INTEGER PRIMARY KEY,"
                                   " taken_at TEXT NOT NULL," // its end, UTC, ISO 8601 with ms
                                   " tbl INTEGER NOT NULL,"   // 1 to 9, 0 for all the tables
                                   " kind TEXT NOT NULL,"     // agari, sagari, barabara, meijin
                                   " ms INTEGER NOT NULL,"
                                   " right_count INTEGER NOT NULL,"
                                   " asked INTEGER NOT NULL,"
                                   " finished INTEGER NOT NULL,"
                                   " passed INTEGER NOT NULL,"
                                   " gold INTEGER NOT NULL,"
                                   " limit_ms INTEGER NOT NULL,"
                                   " child INTEGER NOT NULL DEFAULT 1)"),
                    QStringLiteral("CREATE INDEX test_by_child_kind"
                                   " ON test (child, tbl, kind, passed, ms, gold)"),
            },
            {
                    // Each answer given in a timed test knows the test; NULL for the others,
                    // and for those of a test that was never recorded (killed before its end).
                    QStringLiteral(
                            "ALTER TABLE answer ADD COLUMN test INTEGER REFERENCES test(id)"),
                    // Siblings of different ages: each child's own limits, NULL where the
                    // settings' value holds.
                    QStringLiteral("ALTER TABLE child ADD COLUMN limit_agari_ms INTEGER"),
                    QStringLiteral("ALTER TABLE child ADD COLUMN limit_sagari_ms INTEGER"),
                    QStringLiteral("ALTER TABLE child ADD COLUMN limit_barabara_ms INTEGER"),
                    QStringLiteral("ALTER TABLE child ADD COLUMN limit_meijin_ms INTEGER"),
                    // The tests kept before are linked to their answers where those are sure:
                    // exactly `asked` of the child's answers right before the test's end, no
                    // other answer among them, the first not earlier than the stopwatch allows
                    // (the end comes after the last answer's feedback, a few seconds at most),
                    // none taken by an earlier test. The others stay unlinked: a salvage may
                    // have lost a test's answers, and the answers before it are not its own.
                    // Each answer numbered within its child's in time order, so that a test's
                    // candidates are one range of numbers.
                    QStringLiteral("CREATE TEMP TABLE carried_order AS SELECT id, child,"
                                   " answered_at, row_number() OVER (PARTITION BY child"
                                   " ORDER BY answered_at, id) AS n FROM answer"),
                    QStringLiteral("CREATE INDEX temp.carried_order_by_time"
                                   " ON carried_order (child, answered_at, n)"),
                    QStringLiteral(
                            "CREATE INDEX temp.carried_order_by_n ON carried_order (child, n)"),
                    QStringLiteral(
                            "CREATE TEMP TABLE carried_end AS SELECT id AS test, child, asked,"
                            " taken_at, ms, (SELECT n FROM temp.carried_order AS o"
                            " WHERE o.child = test.child AND o.answered_at <= test.taken_at"
                            " ORDER BY o.answered_at DESC, o.n DESC LIMIT 1) AS last_n"
                            " FROM test WHERE asked > 0"),
                    QStringLiteral("CREATE TEMP TABLE carried_span AS SELECT e.test AS test,"
                                   " e.asked AS asked, e.taken_at AS taken_at, e.ms AS ms,"
                                   " count(o.id) AS found, min(o.id) AS first, max(o.id) AS last,"
                                   " min(o.answered_at) AS began FROM temp.carried_end AS e"
                                   " JOIN temp.carried_order AS o ON o.child = e.child"
                                   " AND o.n BETWEEN e.last_n - e.asked + 1 AND e.last_n"
                                   " GROUP BY e.test"),
                    QStringLiteral(
                            "DELETE FROM temp.carried_span WHERE found <> asked"
                            " OR (SELECT count(*) FROM answer WHERE id BETWEEN first AND last)"
                            " <> asked OR julianday(began) < julianday(taken_at)"
                            " - (ms + 5000) / 86400000.0"),
                    QStringLiteral("DELETE FROM temp.carried_span WHERE EXISTS (SELECT 1"
                                   " FROM temp.carried_span AS earlier"
                                   " WHERE earlier.test < carried_span.test"
                                   " AND earlier.first <= carried_span.last"
                                   " AND earlier.last >= carried_span.first)"),
                    QStringLiteral("UPDATE answer SET test = s.test FROM temp.carried_span AS s"
                                   " WHERE answer.id BETWEEN s.first AND s.last"),
                    QStringLiteral("DROP TABLE temp.carried_span"),
                    QStringLiteral("DROP TABLE temp.carried_end"),
                    QStringLiteral("DROP TABLE temp.carried_order"),
            },
            {
                    // きょうの くく, each one child's; its answers point at it.
                    QStringLiteral("CREATE TABLE lesson ("
                                   " id INTEGER PRIMARY KEY,"
                                   " started_at TEXT NOT NULL," // UTC, ISO 8601 with ms
                                   " ended_at TEXT NOT NULL,"
                                   " child INTEGER NOT NULL DEFAULT 1,"
                                   " asked INTEGER NOT NULL,"
                                   " right_count INTEGER NOT NULL,"
                                   " finished INTEGER NOT NULL)"),
                    QStringLiteral("CREATE INDEX lesson_by_child_start"
                                   " ON lesson (child, started_at, ended_at, finished)"),
                    // NULL: given outside a lesson, or in one a kill cut short.
                    QStringLiteral("ALTER TABLE answer ADD COLUMN lesson INTEGER"
                                   " REFERENCES lesson(id)"),
            },
            classStep(),
    };
    return steps;
}

namespace {

bool transaction(QSqlQuery &query, const QStringList &statements, QSqlError &error)
{
    if (!query.exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
        error = query.lastError();
        return false;
    }
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            error = query.lastError();
            query.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
    }
    if (!query.exec(QStringLiteral("COMMIT"))) {
        error = query.lastError();
        return false;
    }
    return true;
}

} // namespace

bool MigrateRecord(QSqlQuery &query, int version, QSqlError &error)
{
    if (version == RecordSchemaVersion && !transaction(query, {}, error))
        return false;
    for (int from = version; from < RecordSchemaVersion; ++from) {
        const QStringList step = RecordMigrationSteps().at(from)
                + QStringList{QStringLiteral("PRAGMA user_version = %1").arg(from + 1)};
        if (!transaction(query, step, error))
            return false;
    }
    return true;
}

} // namespace platform
