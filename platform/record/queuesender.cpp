// The queue's thread: rows waiting on this computer go to the school's server.
#include "queuesender.h"

#include "platform/record/answerqueue.h"
#include "platform/record/recordfile.h"
#include "platform/record/schoollinkwatch.h"
#include "platform/record/schoolserver.h"
#include "platform/record/serverschema.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <pthread.h>

#include <chrono>

namespace platform {

namespace {

// Rows in one transaction: a year's queue goes in a few seconds, a lesson's in one go.
constexpr int Batch = 500;
// Between tries while the server is away, and between the computer's signs of life.
constexpr auto RetryEvery = std::chrono::milliseconds(1500);
// The longest an idle but connected sender leaves the computer table untouched, give or take one
// RetryEvery: a wait begun at 19900 ms ends near 21400 ms, and only then is the contact written.
constexpr qint64 ContactEveryMs = 20000;

} // namespace

QueueSender::QueueSender(const QString &folder, const RecordPlace &place,
                         const QString &connectionName)
    : m_place(place), m_connectionName(connectionName)
{
    // No lock is needed yet: the thread that shares m_state starts on the next line. Publishing
    // first lets the windows know of a school's record before the first try has ended, with
    // waiting still -1.
    SchoolLinkWatch::publish(link());
    m_thread = std::thread([this, folder] { run(folder); });
}

QueueSender::~QueueSender()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // The thread may still be sending, so this waits for the rows left or for the connection to
    // fail. Joining before the empty link is published keeps the thread from publishing a state
    // after it.
    m_thread.join();
    // The record is closed: nothing of the school's is shown until it opens again.
    SchoolLinkWatch::publish(SchoolLink());
}

void QueueSender::wake()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag outlasts the notify: a wake that comes while a batch is being sent is found by
        // the next wait, which then returns at once.
        m_woken = true;
    }
    m_wake.notify_one();
}

SchoolLinkState QueueSender::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

SchoolLink QueueSender::link() const
{
    SchoolLink link;
    link.school = true;
    link.reachable = m_state.reachable;
    link.problem = m_state.problemKind;
    link.detail = m_state.problem;
    link.waiting = m_state.waiting;
    return link;
}

// Called on the sender's thread alone, as setWaiting is, so states are published in the order they
// came about even though the lock is let go first. The text decides what counts as trouble: an
// empty problem makes the kind None whatever was passed.
void QueueSender::setState(bool reachable, SchoolProblem kind, const QString &problem)
{
    bool say = false;
    SchoolLink now;
    {
        std::lock_guard lock(m_mutex);
        m_state.reachable = reachable;
        m_state.problem = problem;
        m_state.problemKind = problem.isEmpty() ? SchoolProblem::None : kind;
        now = link();
        // Each new trouble once, and its end.
        say = problem != m_said;
        // Remembering the text keeps a server that is away for an hour from being reported at
        // every try; a problem worded differently is said again. m_said starts empty, so a first
        // connection that works says nothing.
        m_said = problem;
    }
    // Outside the lock: whoever hears it may ask for the state.
    SchoolLinkWatch::publish(now);
    if (!say)
        return;
    if (problem.isEmpty())
        RecordFile::say(QStringLiteral("the school's record at %1 is reached again; the answers "
                                       "waiting on this computer are sent")
                                .arg(m_place.uri));
    else
        RecordFile::say(problem);
}

void QueueSender::setWaiting(int waiting, bool contact)
{
    SchoolLink now;
    {
        std::lock_guard lock(m_mutex);
        m_state.waiting = waiting;
        if (contact)
            m_state.lastContactUtc = QDateTime::currentDateTimeUtc();
        now = link();
    }
    SchoolLinkWatch::publish(now);
}

// True leaves the connection open under m_connectionName, where sendWaiting looks it up and run
// closes it. On false setState has already said why, and run waits before the next try.
bool QueueSender::connectAndMigrate()
{
    QSqlDatabase db;
    QString why;
    if (!m_place.wrong.isEmpty()) {
        setState(false,
                 AddressHoldsPassword(m_place.uri) ? SchoolProblem::PasswordInAddress
                                                   : SchoolProblem::WrongAddress,
                 QStringLiteral("%1; the answers wait on this computer").arg(m_place.wrong));
        return false;
    }
    if (!ConnectServer(db, m_connectionName, m_place.address, QStringLiteral("sender"), why)) {
        setState(false,
                 QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")) ? ConnectionProblem(why)
                                                                          : SchoolProblem::NoDriver,
                 QStringLiteral("cannot reach the school's record at %1 (%2); the answers "
                                "wait on this computer and are sent when it is back")
                         .arg(m_place.uri, why));
        return false;
    }
    const ServerSchema schema = MigrateServer(db, m_queue->computer(), why);
    if (schema == ServerSchema::Current)
        return true;
    DisconnectServer(db, m_connectionName);
    if (schema == ServerSchema::Newer)
        setState(false, SchoolProblem::NewerServer,
                 QStringLiteral("the school's record at %1 cannot be used: %2; the answers "
                                "wait on this computer")
                         .arg(m_place.uri, why));
    else
        setState(false, StatementProblem(why, SchoolProblem::SchemaFailed),
                 QStringLiteral("the school's record at %1 cannot be read or brought up to "
                                "date (%2); the answers wait on this computer")
                         .arg(m_place.uri, why));
    return false;
}

// Works through the queue batch by batch, then stays connected and idles until woken, until a
// contact is due or until the end is asked for. Within a batch the order matters: the commit comes
// before the rows leave the queue, so a break between them costs a second send and no answer.
bool QueueSender::sendWaiting()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery inserts[3] = {QSqlQuery(db), QSqlQuery(db), QSqlQuery(db)};
    for (const SentKind kind : SentKinds) {
        const QStringList &columns = SentColumns(kind);
        // For columns id and a this gives VALUES (?, ?, ?): one mark a column and a last one for
        // the computer. The ON CONFLICT part is what lets a batch be sent twice.
        inserts[int(kind)].prepare(QStringLiteral("INSERT INTO %1 (%2, computer) VALUES (%3, ?) "
                                                  "ON CONFLICT (id) DO NOTHING")
                                           .arg(SentTable(kind), columns.join(QStringLiteral(", ")),
                                                QStringList(columns.size(), QStringLiteral("?"))
                                                        .join(QStringLiteral(", "))));
    }
    QSqlQuery contact(db);
    contact.prepare(
            QStringLiteral("INSERT INTO computer (name, last_contact, queued) "
                           "VALUES (?, now(), ?) ON CONFLICT (name) DO UPDATE SET "
                           "last_contact = excluded.last_contact, queued = excluded.queued"));
    const QString computer = m_queue->computer();
    QElapsedTimer sinceContact;
    // The timer has no start until the first commit, and this flag keeps elapsed from being asked
    // before then. It also sends a first round to the server with an empty queue, unless the end
    // is asked for, which is how reachable becomes true and the computer's row is written.
    bool contacted = false;
    auto lost = [&](const QString &what, const QSqlError &error) {
        // PostgreSQL refuses further statements in a failed transaction until it is rolled back,
        // so without this the SELECT 1 below would fail on a working connection too.
        db.rollback();
        // A server that is still there refused the rows (a role without the right to add
        // them, say): said as such, not as a lost connection.
        QSqlQuery alive(db);
        if (db.isOpen() && alive.exec(QStringLiteral("SELECT 1")))
            setState(false, StatementProblem(error.text(), SchoolProblem::RowsRefused),
                     QStringLiteral("the school's record at %1 refused the answers while %2 "
                                    "(%3); they wait on this computer")
                             .arg(m_place.uri, what, error.text().simplified()));
        else
            setState(false, SchoolProblem::Lost,
                     QStringLiteral("the connection to the school's record at %1 was lost "
                                    "while %2 (%3); the answers wait on this computer and are "
                                    "sent again")
                             .arg(m_place.uri, what, error.text().simplified()));
        return false;
    };
    for (;;) {
        // Asked before the queue is read: once the end is asked for, every row is in the
        // queue, so an empty read then means nothing is left.
        bool stopping = false;
        {
            std::lock_guard lock(m_mutex);
            stopping = m_stopping;
        }
        QList<QueuedRow> rows;
        QSqlError error;
        if (!m_queue->oldest(Batch, rows, error)) {
            setState(true, SchoolProblem::QueueTrouble,
                     QStringLiteral("cannot read the answers waiting on this computer (%1)")
                             .arg(error.text()));
            return true;
        }
        const int waiting = m_queue->count();
        if (rows.isEmpty()
            && (stopping || (contacted && sinceContact.elapsed() < ContactEveryMs))) {
            setWaiting(waiting, false);
            if (stopping)
                return true;
            std::unique_lock lock(m_mutex);
            m_wake.wait_for(lock, RetryEvery, [this] { return m_stopping || m_woken; });
            m_woken = false;
            continue;
        }
        if (!db.transaction())
            return lost(QStringLiteral("sending"), db.lastError());
        for (const QueuedRow &row : rows) {
            QSqlQuery &insert = inserts[int(row.kind)];
            for (int i = 0; i < row.values.size(); ++i)
                insert.bindValue(i, row.values.at(i));
            // The computer fills the last mark, so a row must carry as many values as SentColumns
            // lists for its kind.
            insert.bindValue(int(row.values.size()), computer);
            if (!insert.exec())
                return lost(QStringLiteral("sending"), insert.lastError());
        }
        contact.bindValue(0, computer);
        // Written in the same transaction as the rows, so the server's count fits what it has:
        // 1200 waiting go as batches that leave 700, 200 and 0.
        contact.bindValue(1, waiting - int(rows.size()));
        if (!contact.exec())
            return lost(QStringLiteral("sending"), contact.lastError());
        if (!db.commit())
            return lost(QStringLiteral("sending"), db.lastError());
        contacted = true;
        sinceContact.start();
        setState(true, SchoolProblem::None, QString());
        // Killed between the two, the rows go again and the server keeps them once.
        if (!m_queue->remove(rows, error))
            setState(true, SchoolProblem::QueueTrouble,
                     QStringLiteral("cannot take the answers sent off this computer's "
                                    "queue (%1)")
                             .arg(error.text()));
        setWaiting(waiting - int(rows.size()), true);
    }
}

void QueueSender::run(QString folder)
{
    pthread_setname_np(pthread_self(), "tovik-sender");
    // Made here and not in the constructor, as Qt wants a database connection used only on the
    // thread it belongs to. m_queue points at this local, so only methods that run calls may use
    // it.
    AnswerQueue queue(m_connectionName + QStringLiteral("-sender-queue"));
    QString why;
    if (!queue.open(folder, why)) {
        setState(false, SchoolProblem::QueueTrouble,
                 QStringLiteral("cannot open the queue of answers (%1)").arg(why));
        return;
    }
    m_queue = &queue;
    setWaiting(queue.count(), false);
    // A copy ended at once still tries once: what it was given goes if the server is there.
    for (bool tried = false;; tried = true) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping && tried)
                break;
        }
        if (connectAndMigrate()) {
            sendWaiting();
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            DisconnectServer(db, m_connectionName);
        }
        setWaiting(queue.count(), false);
        std::unique_lock lock(m_mutex);
        if (m_stopping)
            break;
        // wake does not shorten this wait: m_woken is left out of the condition, so new answers do
        // not speed up the tries at a server that is away.
        m_wake.wait_for(lock, RetryEvery, [this] { return m_stopping; });
    }
    m_queue = nullptr;
}

} // namespace platform
