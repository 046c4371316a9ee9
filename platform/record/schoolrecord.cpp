// The school's record on the record's thread: the queue, the sender, and the reads.
#include "schoolrecord.h"

#include "platform/record/answertable.h"
#include "platform/record/childtable.h"
#include "platform/record/recordfile.h"
#include "platform/record/recordschema.h"
#include "platform/record/schoolserver.h"
#include "platform/record/serversheetread.h"

#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace platform {

namespace {

// After a failed read the server is left alone this long: the card does not wait for a
// connection that will not come at every opening.
constexpr qint64 AwayForMs = 5000;

// The id is made on this computer, so a row has its identity before the server has seen it.
// merged() knows a row by it when the same one is both on the server and still in the queue.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Times are kept as UTC text with milliseconds, such as 2024-05-01T08:30:00.250Z. In this one form
// the order of the texts is the order of the times, which merged() relies on. An invalid time
// becomes the present moment.
QString stored(const QDateTime &at)
{
    return (at.isValid() ? at : QDateTime::currentDateTimeUtc())
            .toUTC()
            .toString(Qt::ISODateWithMs);
}

// The child's and the class's columns the file's reads use.
const QStringList ChildColumns{QStringLiteral("id"),
                               QStringLiteral("name"),
                               QStringLiteral("limit_agari_ms"),
                               QStringLiteral("limit_sagari_ms"),
                               QStringLiteral("limit_barabara_ms"),
                               QStringLiteral("limit_meijin_ms"),
                               QStringLiteral("class"),
                               QStringLiteral("class_number"),
                               QStringLiteral("reading")};
// The same list names the columns in the server's SELECT and in the copy's INSERT. Values are
// bound by position, so a change of order or length here changes both sides together.
const QStringList ClassColumns{QStringLiteral("id"),
                               QStringLiteral("name"),
                               QStringLiteral("limit_agari_ms"),
                               QStringLiteral("limit_sagari_ms"),
                               QStringLiteral("limit_barabara_ms"),
                               QStringLiteral("limit_meijin_ms")};

// Goes by the name's ending alone: a time column must end in _at, or serverSelect() passes it
// through in the server's own form.
bool isTime(const QString &column)
{
    return column.endsWith(QLatin1String("_at"));
}

// The server's columns as the queue keeps them: ids and times as texts.
QString serverSelect(SentKind kind)
{
    QStringList columns;
    for (const QString &column : SentColumns(kind)) {
        // The texts must match what newId() and stored() write, letter for letter: ids are
        // compared as strings between server and queue, and an answer's run is looked up among the
        // tests' and lessons' ids. A timestamp left to the driver could come out in another form
        // and sort wrongly beside a queued one.
        if (column == QLatin1String("id") || column == QLatin1String("run"))
            columns << QStringLiteral("%1::text").arg(column);
        else if (isTime(column))
            columns << QStringLiteral("to_char(%1 AT TIME ZONE 'UTC', "
                                      "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')")
                               .arg(column);
        else
            columns << column;
    }
    // The single placeholder is the child, bound in readServerRows(). The id settles the order of
    // rows with equal times, as the comparison in merged() does.
    return QStringLiteral("SELECT %1 FROM %2 WHERE child = ? ORDER BY %3, id")
            .arg(columns.join(QStringLiteral(", ")), SentTable(kind), SentTimeColumn(kind));
}

// The server's rows and those still waiting here, once each, in time order.
QList<QVariantList> merged(const QList<QVariantList> &server, const QList<QVariantList> &queued)
{
    QList<QVariantList> rows = server;
    QSet<QString> ids;
    for (const QVariantList &row : server)
        ids.insert(row.at(0).toString());
    // Where a row is in both lists the server's copy stays and the queued one is dropped. The sort
    // is needed only when a queued row was really appended; otherwise the server's order stands.
    bool added = false;
    for (const QVariantList &row : queued) {
        if (!ids.contains(row.at(0).toString())) {
            rows << row;
            added = true;
        }
    }
    if (added)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const QVariantList &a, const QVariantList &b) {
                             // Position 2 is the time in the rows that addAnswer(), addTest() and
                             // addLesson() build: the answer's, the test's end, the lesson's
                             // start. Position 0 is the id.
                             const QString at = a.at(2).toString(), bt = b.at(2).toString();
                             return at != bt ? at < bt : a.at(0).toString() < b.at(0).toString();
                         });
    return rows;
}

} // namespace

// Nothing is opened yet. Qt finds connections by name across the whole program, so the queue, the
// teacher's login, the reader and the in-memory copy each get a name of their own derived from
// this one.
SchoolRecord::SchoolRecord(const QString &connectionName, const RecordPlace &place)
    : m_connectionName(connectionName),
      m_place(place),
      m_queue(connectionName + QStringLiteral("-queue")),
      m_teacher(connectionName + QStringLiteral("-teacher"))
{ }

SchoolRecord::~SchoolRecord()
{
    // This thread lets go of the queue first: the sender's last pass sends all of it.
    m_queue.close();
    m_sender.reset();
    DisconnectServer(m_server, m_connectionName + QStringLiteral("-server"));
    // The copy exists only if open() got past the queue. The handle is emptied before
    // removeDatabase(), since Qt complains of a connection still in use while a QSqlDatabase
    // refers to it.
    if (m_mirror.isValid()) {
        m_mirror.close();
        m_mirror = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName + QStringLiteral("-mirror"));
    }
}

// The sender is made last, so after a false return there is none, and the methods that wake it or
// ask its state must not be called. A server that is away does not make this fail: answers can be
// queued without it.
bool SchoolRecord::open(const QString &folder)
{
    QString why;
    if (!m_queue.open(folder, why)) {
        RecordFile::say(QStringLiteral("cannot keep the queue of answers for the school's record "
                                       "(%1); no record of the answers is kept")
                                .arg(why));
        return false;
    }
    m_mirror = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                         m_connectionName + QStringLiteral("-mirror"));
    // An in-memory SQLite database belongs to this one connection and goes with it. fillMirror()
    // fills it with a child's rows so that reads written for the local file's tables can run on it
    // unchanged.
    m_mirror.setDatabaseName(QStringLiteral(":memory:"));
    QSqlQuery query(m_mirror);
    QSqlError error;
    if (!m_mirror.open() || !MigrateRecord(query, 0, error)) {
        RecordFile::say(
                QStringLiteral("cannot read the school's record here (%1)").arg(error.text()));
        return false;
    }
    // A setting that cannot be used still lets the record open. The reason is kept for the error
    // onServer() gives, and serverReady() refuses before trying to connect.
    if (!m_place.wrong.isEmpty())
        m_problem = m_place.wrong;
    m_sender = std::make_unique<QueueSender>(folder, m_place, m_connectionName);
    return true;
}

// The first use of a run number makes its id and later uses find it again. Thus every answer of
// run 3 carries one id, and the test or lesson that closes run 3 takes that id as its own.
QString SchoolRecord::runId(quint32 run)
{
    QString &id = m_runs[run];
    if (id.isEmpty())
        id = newId();
    return id;
}

bool SchoolRecord::addAnswer(const AnswerRecord &answer, qint32 child)
{
    // The values stand in the order of the queue's answer columns, with the run last, at position
    // 9, where fillMirror() looks for it. A null QString would be bound as NULL, so it is turned
    // into an empty text. Run 0 means no test or lesson and is stored as NULL.
    const QVariantList values{newId(),
                              child,
                              stored(answer.atUtc),
                              int(answer.a),
                              int(answer.b),
                              answer.typed.isNull() ? QStringLiteral("") : answer.typed,
                              int(answer.value),
                              answer.right ? 1 : 0,
                              answer.ms,
                              answer.run != 0 ? QVariant(runId(answer.run)) : QVariant()};
    QSqlError error;
    if (!m_queue.add(SentKind::Answer, values, error)) {
        RecordFile::say(QStringLiteral("cannot queue an answer (%1)").arg(error.text()));
        return false;
    }
    // The sender is woken after the row is in the queue, so that it finds something to send.
    m_sender->wake();
    return true;
}

// The test's row takes the id its answers already carry as their run, so they are linked without
// being changed afterwards. A test without a run number gets a fresh id that no answer refers to.
bool SchoolRecord::addTest(const TestRecord &test, qint32 child)
{
    const QString id = test.run != 0 ? runId(test.run) : newId();
    // The run is over, so its entry is dropped and the map does not grow with each test. This must
    // follow runId(): the other way round the test would get a new id and lose its answers.
    m_runs.remove(test.run);
    const QVariantList values{id,
                              child,
                              stored(test.atUtc),
                              int(test.table),
                              KindKey(test.kind),
                              test.ms,
                              int(test.right),
                              int(test.asked),
                              test.finished ? 1 : 0,
                              test.passed ? 1 : 0,
                              test.gold ? 1 : 0,
                              test.limitMs};
    QSqlError error;
    if (!m_queue.add(SentKind::Test, values, error)) {
        RecordFile::say(QStringLiteral("cannot queue a test (%1)").arg(error.text()));
        return false;
    }
    m_sender->wake();
    return true;
}

bool SchoolRecord::addLesson(const LessonRecord &lesson, qint32 child)
{
    const QString id = lesson.run != 0 ? runId(lesson.run) : newId();
    m_runs.remove(lesson.run);
    // A missing end becomes now, and a missing start becomes the end, so a lesson without a known
    // start has length zero. The end is settled once and used for both, which keeps them equal in
    // that case.
    const QDateTime end = lesson.endUtc.isValid() ? lesson.endUtc : QDateTime::currentDateTimeUtc();
    const QVariantList values{id,
                              child,
                              stored(lesson.startUtc.isValid() ? lesson.startUtc : end),
                              stored(end),
                              int(lesson.asked),
                              int(lesson.right),
                              lesson.finished ? 1 : 0};
    QSqlError error;
    if (!m_queue.add(SentKind::Lesson, values, error)) {
        RecordFile::say(QStringLiteral("cannot queue a lesson (%1)").arg(error.text()));
        return false;
    }
    m_sender->wake();
    return true;
}

bool SchoolRecord::serverReady()
{
    // An open connection is taken as usable without asking the server. If it has broken meanwhile,
    // the next statement fails and onServer() deals with it.
    if (m_server.isValid() && m_server.isOpen())
        return true;
    // The sender knows the server is away: no wait for it here.
    const SchoolLinkState link = m_sender->state();
    // Not reachable but without a problem means that the sender has not reported a failure, so the
    // connection is still worth trying here.
    if (!link.reachable && !link.problem.isEmpty())
        return false;
    if (!m_place.wrong.isEmpty())
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Unless the sender has reached the server since: the teacher's page opened just after
    // it came back lists the computers at once.
    if (m_awayUntil.isValid() && now < m_awayUntil && !link.reachable)
        return false;
    QString why;
    if (ConnectServer(m_server, m_connectionName + QStringLiteral("-server"), m_place.address,
                      QStringLiteral("reader"), why)) {
        LimitWaits(m_server);
        return true;
    }
    // The pause counts from before the attempt, because now was taken then: if connecting took
    // 3000 ms before failing, 2000 of the 5000 ms are left.
    m_awayUntil = now.addMSecs(AwayForMs);
    m_problem = why;
    return false;
}

// Called after a failed piece of work to tell the two kinds of failure apart. True means that the
// connection was dropped and the next serverReady() has to make a new one.
bool SchoolRecord::serverLost(const QSqlError &error)
{
    // A refused statement leaves the connection as it was; a lost one is opened anew.
    {
        // The query lives in its own block so that it is gone before DisconnectServer() takes the
        // connection away. PostgreSQL refuses this SELECT too inside a failed transaction, so work
        // that opens one must roll back before it reports failure, as removeChild() does.
        QSqlQuery alive(m_server);
        if (m_server.isOpen() && alive.exec(QStringLiteral("SELECT 1")))
            return false;
    }
    m_problem = error.text();
    DisconnectServer(m_server, m_connectionName + QStringLiteral("-server"));
    return true;
}

// Runs work on the reader's connection, and a second time on a new one if the first broke under
// it. Since work may run twice in one call, children() clears its list at the start of each run.
bool SchoolRecord::onServer(const std::function<bool(QSqlDatabase &, QSqlError &)> &work,
                            QSqlError &error)
{
    if (!serverReady()) {
        error = QSqlError(QStringLiteral("the school's record cannot be reached"), m_problem,
                          QSqlError::ConnectionError);
        return false;
    }
    if (work(m_server, error))
        return true;
    // A statement refused over a living connection would be refused again, so its error goes
    // straight back to the caller.
    if (!serverLost(error))
        return false;
    // A connection left from before a restart of the server fails once; a new one is tried
    // at once when the sender has reached the server meanwhile.
    if (!m_sender->state().reachable || !serverReady())
        return false;
    // The first attempt's error is cleared, so that a success on the new connection does not leave
    // it behind.
    error = QSqlError();
    if (work(m_server, error))
        return true;
    // There is no third attempt. This call is for its effect: a connection lost again is closed
    // now instead of being taken as open by the next read.
    serverLost(error);
    return false;
}

bool SchoolRecord::readServerRows(const QList<qint32> &children, ServerRows &read, QSqlError &error)
{
    read = ServerRows();
    return onServer(
            [&](QSqlDatabase &db, QSqlError &failure) {
                QSqlQuery query(db);
                // The rows are read once from first to last, so the query need not keep them for
                // going back.
                query.setForwardOnly(true);
                auto rowsOf = [&](const QString &select, const QVariant &bound, int columns,
                                  QList<QVariantList> &rows) {
                    if (!query.prepare(select)) {
                        failure = query.lastError();
                        return false;
                    }
                    // An invalid QVariant says that the statement has no placeholder, as for the
                    // classes below.
                    if (bound.isValid())
                        query.bindValue(0, bound);
                    if (!query.exec()) {
                        failure = query.lastError();
                        return false;
                    }
                    while (query.next()) {
                        QVariantList row;
                        row.reserve(columns);
                        for (int i = 0; i < columns; ++i)
                            row << query.value(i);
                        rows << row;
                    }
                    return true;
                };
                // Each child costs one statement for each kind and one for its own row, and the
                // classes one more at the end: two children and three kinds make 2 × (3 + 1) + 1 =
                // 9. A child the server does not know simply adds no row; fillMirror() makes one
                // up.
                for (const qint32 child : children) {
                    for (const SentKind kind : SentKinds) {
                        if (!rowsOf(serverSelect(kind), child, int(SentColumns(kind).size()),
                                    read.rows[int(kind)]))
                            return false;
                    }
                    if (!rowsOf(QStringLiteral("SELECT %1 FROM child WHERE id = ?")
                                        .arg(ChildColumns.join(QStringLiteral(", "))),
                                child, int(ChildColumns.size()), read.children))
                        return false;
                }
                return rowsOf(QStringLiteral("SELECT %1 FROM class")
                                      .arg(ClassColumns.join(QStringLiteral(", "))),
                              QVariant(), int(ClassColumns.size()), read.classes);
            },
            error);
}

// Replaces the whole content of the in-memory copy with the given children's rows from the server
// and the queue. A server that cannot be read is no failure here: the result is still true and
// error may be set, so callers go by the return value.
bool SchoolRecord::fillMirror(const QList<qint32> &children, QSqlError &error)
{
    // The queue first: a row the sender moves meanwhile is then read twice, and kept once,
    // rather than missed between the two reads.
    QList<QVariantList> queued[3];
    for (const SentKind kind : SentKinds) {
        for (const qint32 child : children) {
            if (!m_queue.rowsOf(kind, child, queued[int(kind)], error))
                return false;
        }
    }
    ServerRows fetched;
    // A pointer chooses between the fresh rows and the remembered ones without copying either.
    // After the move below fetched is empty, so the pointer has to go over to m_lastRead.
    const ServerRows *server = &fetched;
    // Away, the rows last read stand in for the server's, if they are this child's: the card
    // keeps what it showed. Only one child's are kept: a class's would fill the memory.
    if (readServerRows(children, fetched, error)) {
        if (children.size() == 1) {
            m_lastRead = std::move(fetched);
            m_lastReadChild = children.first();
            server = &m_lastRead;
        }
    } else if (children.size() == 1 && m_lastReadChild == children.first()) {
        server = &m_lastRead;
    } else {
        // A read that broke off may have left some rows. They are thrown away, and the copy then
        // holds what the queue has.
        fetched = ServerRows();
    }
    // With one transaction a failure part way rolls back to the previous content, so readAgain()
    // finds either the old copy or the new one and no mixture.
    if (!m_mirror.transaction()) {
        error = m_mirror.lastError();
        return false;
    }
    QSqlQuery query(m_mirror);
    auto fail = [&](const QSqlQuery &failed) {
        error = failed.lastError();
        m_mirror.rollback();
        return false;
    };
    // Rows that point at others go first: answers before tests, lessons and children, and children
    // before classes. The inserts below go the opposite way.
    for (const char *table : {"answer", "test", "lesson", "child", "class"}) {
        if (!query.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))))
            return fail(query);
    }
    auto insertAll = [&](const QString &table, const QStringList &columns,
                         const QList<QVariantList> &rows) {
        query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, columns.join(QStringLiteral(", ")),
                                   QStringList(columns.size(), QStringLiteral("?"))
                                           .join(QStringLiteral(", "))));
        for (const QVariantList &row : rows) {
            for (int i = 0; i < row.size(); ++i)
                query.bindValue(i, row.at(i));
            if (!query.exec())
                return false;
        }
        return true;
    };
    if (!insertAll(QStringLiteral("class"), ClassColumns, server->classes))
        return fail(query);
    QList<QVariantList> childRows = server->children;
    // A child may have queued answers while the server's row for it could not be read. It gets a
    // row here all the same, named from the list the queue last kept, so that its answers have a
    // child to belong to.
    for (const qint32 child : children) {
        const bool read =
                std::any_of(childRows.cbegin(), childRows.cend(), [child](const QVariantList &row) {
                    return row.first().toInt() == child;
                });
        if (read)
            continue;
        // Not NULL: a child not named yet has the empty name.
        QString name = QStringLiteral("");
        for (const ChildRecord &kept : m_queue.keptChildren()) {
            if (kept.id == child && !kept.name.isNull())
                name = kept.name;
        }
        // The row is filled to the length of ChildColumns: id and name, then six NULLs for the
        // four limits, the class and the class number, and an empty reading as the ninth.
        QVariantList row{child, name};
        while (row.size() < ChildColumns.size() - 1)
            row << QVariant();
        row << QStringLiteral("");
        childRows << row;
    }
    if (!insertAll(QStringLiteral("child"), ChildColumns, childRows))
        return fail(query);

    // The tests' and lessons' ids here, by their ids on the server: the answers point at them.
    QHash<QString, qint64> tests;
    QHash<QString, qint64> lessons;
    for (const SentKind kind : {SentKind::Test, SentKind::Lesson}) {
        // The id column is left out because the copy numbers its tests and lessons itself. The
        // text id is kept in the hash instead, beside the number SQLite gave: if a test became row
        // 7, answers carrying its text id as their run get test = 7.
        const QStringList columns = SentColumns(kind).mid(1);
        query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(SentTable(kind), columns.join(QStringLiteral(", ")),
                                   QStringList(columns.size(), QStringLiteral("?"))
                                           .join(QStringLiteral(", "))));
        QHash<QString, qint64> &ids = kind == SentKind::Test ? tests : lessons;
        for (const QVariantList &row : merged(server->rows[int(kind)], queued[int(kind)])) {
            for (int i = 1; i < row.size(); ++i)
                query.bindValue(i - 1, row.at(i));
            if (!query.exec())
                return fail(query);
            ids.insert(row.at(0).toString(), query.lastInsertId().toLongLong());
        }
    }
    query.prepare(
            QStringLiteral("INSERT INTO answer (child, answered_at, a, b, typed, value, "
                           "correct, ms, test, lesson) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Positions 1 to 8 of the row go to placeholders 0 to 7. The run at position 9 is not stored
    // as it is: it becomes the test in placeholder 8 or the lesson in placeholder 9.
    const int runColumn = 9;
    for (const QVariantList &row :
         merged(server->rows[int(SentKind::Answer)], queued[int(SentKind::Answer)])) {
        for (int i = 1; i < runColumn; ++i)
            query.bindValue(i - 1, row.at(i));
        const QString run = row.at(runColumn).toString();
        const auto test = tests.constFind(run);
        const auto lesson = lessons.constFind(run);
        // A run whose test or lesson is not in the copy, such as one still under way, leaves both
        // columns NULL. The answer itself still counts.
        query.bindValue(8, !run.isEmpty() && test != tests.cend() ? QVariant(*test) : QVariant());
        query.bindValue(
                9, !run.isEmpty() && lesson != lessons.cend() ? QVariant(*lesson) : QVariant());
        if (!query.exec())
            return fail(query);
    }
    if (!m_mirror.commit()) {
        error = m_mirror.lastError();
        m_mirror.rollback();
        return false;
    }
    return true;
}

bool SchoolRecord::readChild(qint32 child,
                             const std::function<bool(QSqlDatabase &, QSqlError &)> &read,
                             QSqlError &error)
{
    // The read starts only after the copy has been filled.
    return fillMirror({child}, error) && read(m_mirror, error);
}

bool SchoolRecord::readChildren(const QList<qint32> &children,
                                const std::function<bool(QSqlDatabase &, QSqlError &)> &read,
                                QSqlError &error)
{
    return fillMirror(children, error) && read(m_mirror, error);
}

// The class's sheet is worked out from the server directly and not through the copy. It therefore
// has no remembered rows to fall back on and fails when the server cannot be read.
bool SchoolRecord::readSheet(const QList<ClassChild> &children, const QDate &weekStart,
                             ClassSheet &sheet, QSqlError &error)
{
    // The queue first, as for the copy: a row sent meanwhile is then on the server or here.
    QueuedSheetRows queued;
    for (const ClassChild &child : children) {
        if (!m_queue.rowsOf(SentKind::Answer, child.id, queued.answers, error)
            || !m_queue.rowsOf(SentKind::Test, child.id, queued.tests, error))
            return false;
    }
    // The teacher's own login while she is signed in: the page she looks at is hers.
    return onTeacherServer(
            [&](QSqlDatabase &db, QSqlError &failure) {
                return ReadServerSheet(db, children, weekStart, queued, sheet, failure);
            },
            error);
}

// Reads the copy as the last fillMirror() left it, without asking queue or server. The caller must
// want the same children as that read, and rows added since are not in it.
bool SchoolRecord::readAgain(const std::function<bool(QSqlDatabase &, QSqlError &)> &read,
                             QSqlError &error)
{
    return read(m_mirror, error);
}

// The server's list is kept in the queue each time it is read, and that kept list answers when the
// server is away or gives no child at all. fromServer tells the caller which of the two it got.
QList<ChildRecord> SchoolRecord::children(bool *fromServer)
{
    if (fromServer)
        *fromServer = false;
    QList<ChildRecord> children;
    QSqlError error;
    if (onServer(
                [&children](QSqlDatabase &db, QSqlError &failure) {
                    children.clear();
                    return SelectChildren(db, children, failure);
                },
                error)
        && !children.isEmpty()) {
        m_queue.keepChildren(children);
        if (fromServer)
            *fromServer = true;
        return children;
    }
    children = m_queue.keptChildren();
    // The server's first child, whom every school's record begins with.
    if (children.isEmpty())
        children.append({1, QString()});
    return children;
}

ChildChange SchoolRecord::addChild(const QString &name, qint32 *id)
{
    return changeOnServer(QStringLiteral("add a child"), [&](QSqlDatabase &db, QSqlError &error) {
        QList<ChildRecord> children;
        if (!SelectChildren(db, children, error))
            return ChildChange::NoRecord;
        // Names are compared without regard to case, so Hana and hana count as the same child.
        const QString folded = name.toCaseFolded();
        for (const ChildRecord &child : children) {
            if (child.name.toCaseFolded() == folded)
                return ChildChange::Duplicate;
        }
        QSqlQuery query(db);
        // RETURNING gives the number the server assigned within the same statement, so no second
        // query has to find the new row.
        query.prepare(QStringLiteral("INSERT INTO child (name) VALUES (?) RETURNING id"));
        query.bindValue(0, name);
        if (!query.exec() || !query.next()) {
            error = query.lastError();
            return ChildChange::NoRecord;
        }
        if (id)
            *id = query.value(0).toInt();
        return ChildChange::Done;
    });
}

ChildChange SchoolRecord::changeOnServer(
        const QString &what, const std::function<ChildChange(QSqlDatabase &, QSqlError &)> &change)
{
    ChildChange result = ChildChange::NoRecord;
    QSqlError error;
    const bool done = onTeacherServer(
            [&](QSqlDatabase &db, QSqlError &failure) {
                result = change(db, failure);
                // NoRecord is how a change says that the database failed. Duplicate, NotFound and
                // LastChild are answers from a working server, so they count as done here and lead
                // to no new connection and no second attempt.
                return result != ChildChange::NoRecord;
            },
            error);
    if (!done) {
        // The computers' role may not change the class: the teacher's may.
        RecordFile::say(QStringLiteral("cannot %1 in the school's record (%2)")
                                .arg(what, error.text().simplified()));
        return IsRefusedByServer(error) ? ChildChange::Refused : ChildChange::NoRecord;
    }
    return result;
}

ChildChange SchoolRecord::removeChild(qint32 id)
{
    return changeOnServer(
            QStringLiteral("remove a child"), [id](QSqlDatabase &db, QSqlError &error) {
                QSqlQuery query(db);
                auto fail = [&] {
                    error = query.lastError();
                    db.rollback();
                    return ChildChange::NoRecord;
                };
                if (!db.transaction()) {
                    error = db.lastError();
                    return ChildChange::NoRecord;
                }
                // One row gives both counts: all children, and those with this id. With three
                // children a known id gives 3 and 1, an unknown one 3 and 0; a lone child gives 1
                // and 1 and is kept.
                query.prepare(QStringLiteral(
                        "SELECT count(*), count(*) FILTER (WHERE id = ?) FROM child"));
                query.bindValue(0, id);
                if (!query.exec() || !query.next())
                    return fail();
                const int all = query.value(0).toInt();
                const int found = query.value(1).toInt();
                ChildChange change = ChildChange::Done;
                // An unknown id is looked at first, so it gives NotFound even when the record has
                // a single child.
                if (found == 0)
                    change = ChildChange::NotFound;
                else if (all < 2)
                    change = ChildChange::LastChild;
                else {
                    // The child's own row goes last, after the rows that name it. It is found by
                    // id, the others by their child column.
                    for (const char *table : {"answer", "test", "lesson", "child"}) {
                        query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                              .arg(QLatin1String(table),
                                                   QLatin1String(qstrcmp(table, "child") == 0
                                                                         ? "id"
                                                                         : "child")));
                        query.bindValue(0, id);
                        if (!query.exec())
                            return fail();
                    }
                }
                // The transaction is ended this way also when nothing was deleted, so that the
                // connection is free for the next work.
                if (!db.commit()) {
                    error = db.lastError();
                    db.rollback();
                    return ChildChange::NoRecord;
                }
                return change;
            });
}

// Counts in the refilled copy, so answers still in the queue are included and one that is also on
// the server counts once. Without the server it is the count of what the copy could be given.
int SchoolRecord::countAnswers(qint32 child)
{
    int count = -1;
    QSqlError error;
    if (!readChild(
                child,
                [child, &count](QSqlDatabase &db, QSqlError &failure) {
                    return CountAnswersOf(db, child, count, failure);
                },
                error))
        return -1;
    return count;
}

SchoolStatus SchoolRecord::status()
{
    SchoolStatus status;
    status.school = true;
    const SchoolLinkState link = m_sender->state();
    status.reachable = link.reachable;
    status.problem = link.problem;
    status.problemKind = link.problemKind;
    status.uri = m_place.uri;
    status.computer = m_queue.computer();
    status.waiting = link.waiting;
    // The result and error of this read are left aside: if it fails, the list of computers stays
    // empty and the rest, taken from the sender's state and the queue, still holds.
    QSqlError error;
    onServer(
            [&status](QSqlDatabase &db, QSqlError &failure) {
                QSqlQuery query(db);
                query.setForwardOnly(true);
                if (!query.exec(QStringLiteral("SELECT name, last_contact, queued FROM computer "
                                               "ORDER BY name"))) {
                    failure = query.lastError();
                    return false;
                }
                while (query.next())
                    status.computers.append({query.value(0).toString(),
                                             query.value(1).toDateTime().toUTC(),
                                             query.value(2).toInt()});
                return true;
            },
            error);
    return status;
}

// While a teacher is signed in, a failure of her connection is returned as it is; the work is not
// tried again with the computers' login.
bool SchoolRecord::onTeacherServer(const std::function<bool(QSqlDatabase &, QSqlError &)> &work,
                                   QSqlError &error)
{
    return m_teacher.signedIn() ? m_teacher.run(work, error) : onServer(work, error);
}

bool SchoolRecord::signInTeacher(const QString &user, const QString &password, QString &why)
{
    // The former teacher is signed out before anything else, so a refused login leaves nobody
    // signed in and later changes do not run under the earlier name.
    m_teacher.signOut();
    if (!m_place.wrong.isEmpty()) {
        why = QStringLiteral("学校のサーバーの設定が使えません（%1）。").arg(m_place.wrong);
        return false;
    }
    return m_teacher.signIn(m_place.address, user, password, why);
}

} // namespace platform
