#pragma once

#include "platform/record/recordplace.h"
#include "platform/record/schoollinkwatch.h"

#include <QDateTime>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

class AnswerQueue;

// What the school's record is doing, for the teacher's page and the child's small mark.
struct SchoolLinkState
{
    bool reachable = false; // the last try reached the server and its schema is ours
    QString problem;        // why not, in words; empty while all is well
    SchoolProblem problemKind = SchoolProblem::None;
    int waiting = -1; // rows on this computer not yet on the server, -1 unknown
    QDateTime lastContactUtc;
};

// The queue's own thread: it sends the rows waiting on this computer to the school's server
// whenever the server can be reached, oldest first, a batch a transaction; a batch the
// server took is then taken off the queue. A batch sent again (the commit went through and
// the connection broke before the queue heard) is kept once, by the rows' ids.
class QueueSender
{
public:
    QueueSender(const QString &folder, const RecordPlace &place, const QString &connectionName);
    // One last send of what is waiting, if the server is there; no new connection is tried.
    ~QueueSender();
    QueueSender(const QueueSender &) = delete;
    QueueSender &operator=(const QueueSender &) = delete;

    // Something new is waiting.
    void wake();
    SchoolLinkState state() const;

private:
    void run(QString folder);
    bool connectAndMigrate();
    // false when the server was lost.
    bool sendWaiting();
    void setState(bool reachable, SchoolProblem kind, const QString &problem);
    void setWaiting(int waiting, bool contact);
    // What the windows are told, from m_state; m_mutex held.
    SchoolLink link() const;

    RecordPlace m_place;
    QString m_connectionName;
    AnswerQueue *m_queue = nullptr;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_woken = false;
    SchoolLinkState m_state;
    QString m_said;
    std::thread m_thread;
};

} // namespace platform
