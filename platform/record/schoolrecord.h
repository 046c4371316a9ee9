#pragma once

#include "platform/record/answerqueue.h"
#include "platform/record/queuesender.h"
#include "platform/record/recordplace.h"
#include "platform/record/recordstore.h"
#include "platform/record/teacherlink.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>

#include <functional>
#include <memory>

class QSqlError;

namespace platform {

// The record kept on the school's server, as the record's thread sees it: every answer,
// test and lesson goes first into this computer's queue, which the sender empties into the
// server; the reads take the server's rows for the child and the rows still waiting here
// into a copy of the file's schema in memory, on which the file's own reads run unchanged.
// While the server is away they take the rows last read from it.
class SchoolRecord
{
public:
    SchoolRecord(const QString &connectionName, const RecordPlace &place);
    ~SchoolRecord();
    SchoolRecord(const SchoolRecord &) = delete;
    SchoolRecord &operator=(const SchoolRecord &) = delete;

    bool open(const QString &folder);

    bool addAnswer(const AnswerRecord &answer, qint32 child);
    bool addTest(const TestRecord &test, qint32 child);
    bool addLesson(const LessonRecord &lesson, qint32 child);

    // read runs on the child's rows in the file's schema; false when neither the server
    // nor the queue could be read.
    bool readChild(qint32 child, const std::function<bool(QSqlDatabase &, QSqlError &)> &read,
                   QSqlError &error);
    // The same for several children at once (a class). The sheet reads on the server instead;
    // the tests compare the two.
    bool readChildren(const QList<qint32> &children,
                      const std::function<bool(QSqlDatabase &, QSqlError &)> &read,
                      QSqlError &error);
    // The 九九検定表 of these children (a class, as the server lists it), figured on the
    // server with this computer's waiting rows added; false while it is away or when the read
    // fails.
    bool readSheet(const QList<ClassChild> &children, const QDate &weekStart, ClassSheet &sheet,
                   QSqlError &error);
    // The same rows as the last readChild's, not read again.
    bool readAgain(const std::function<bool(QSqlDatabase &, QSqlError &)> &read, QSqlError &error);
    // On the server itself; false while it is away or when the read fails.
    bool onServer(const std::function<bool(QSqlDatabase &, QSqlError &)> &work, QSqlError &error);

    // On the teacher's connection while a teacher is signed in, otherwise on the computers'
    // one (onServer): every change of the class goes this way, and a read of the class may.
    bool onTeacherServer(const std::function<bool(QSqlDatabase &, QSqlError &)> &work,
                         QSqlError &error);
    // False, with why in the teacher's words, when the login is refused; the computers' role
    // goes on alone then.
    bool signInTeacher(const QString &user, const QString &password, QString &why);
    void signOutTeacher() { m_teacher.signOut(); }
    // Empty while no teacher is signed in.
    QString teacher() const { return m_teacher.user(); }
    // The child's rows still waiting in this computer's queue, oldest first.
    bool queuedRows(SentKind kind, qint32 child, QList<QVariantList> &rows, QSqlError &error)
    {
        return m_queue.rowsOf(kind, child, rows, error);
    }

    // The class as the server has it, or else as last read; fromServer says which.
    QList<ChildRecord> children(bool *fromServer = nullptr);
    ChildChange addChild(const QString &name, qint32 *id);
    ChildChange changeOnServer(
            const QString &what,
            const std::function<ChildChange(QSqlDatabase &, QSqlError &)> &change);
    ChildChange removeChild(qint32 id);
    int countAnswers(qint32 child);

    SchoolStatus status();

private:
    bool serverReady();
    // True when the connection itself was lost, and is closed now.
    bool serverLost(const QSqlError &error);
    // The children's rows of each kind, their rows of child, and every class.
    struct ServerRows
    {
        QList<QVariantList> rows[3];
        QList<QVariantList> children;
        QList<QVariantList> classes;
    };
    bool fillMirror(const QList<qint32> &children, QSqlError &error);
    bool readServerRows(const QList<qint32> &children, ServerRows &read, QSqlError &error);
    // The run's id, made when its first answer came.
    QString runId(quint32 run);

    QString m_connectionName;
    RecordPlace m_place;
    AnswerQueue m_queue;
    std::unique_ptr<QueueSender> m_sender;
    QSqlDatabase m_server; // this thread's reads
    QSqlDatabase m_mirror;
    QHash<quint32, QString> m_runs;

    // The card's child's rows as last read from the server.
    qint32 m_lastReadChild = 0;
    ServerRows m_lastRead;
    QString m_problem;
    QDateTime m_awayUntil;
    TeacherLink m_teacher;
};

} // namespace platform
