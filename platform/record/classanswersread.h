#pragma once

#include "platform/record/recordstore.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>

namespace platform {

class SchoolRecord;

// A school's class's answers for the CSV file, a batch at a time on the record's thread: child
// by child in class-number order, each child's oldest first, from the server in pages after
// the last row read (its time and id, bound), merged with the rows still waiting in this
// computer's queue. A child's queue is read before her first page: a row the sender moves
// to the server meanwhile is taken from the queue and passed over on the server, so that
// every answer comes once. Only one page and one child's queue are held at a time.
class ClassAnswersRead
{
public:
    explicit ClassAnswersRead(qint32 classId) : m_classId(classId) { }

    // Up to limit more answers appended to batch; fewer only at the end. False, with why in
    // the teacher's words, when the server or the queue cannot be read.
    bool next(SchoolRecord &school, int limit, QList<ExportedAnswer> &batch, QString &why);
    bool finished() const { return m_finished; }

private:
    struct Row
    {
        qint64 atMs = 0;
        QString id;
        QString run;
        ExportedAnswer answer;
    };

    // An answer from the queue's row or the server's: its a, b, typed, correct and ms are
    // value's columns, in that order.
    static Row answerRow(const QString &id, qint64 atMs, const QString &run,
                         const std::function<QVariant(int)> &value,
                         const std::array<int, 5> &columns, const QString &child);
    bool startChild(SchoolRecord &school, QString &why);
    bool fetchPage(SchoolRecord &school, int limit, QString &why);
    // The kind and table of the run's test: waiting here or on the server; none for a lesson.
    bool nameTest(SchoolRecord &school, Row &row, QString &why);

    qint32 m_classId = 0;
    bool m_started = false;
    bool m_finished = false;
    QList<ClassChild> m_children;
    qsizetype m_child = -1;

    // The current child's.
    QList<Row> m_queued;
    qsizetype m_queuedAt = 0;
    QSet<QString> m_queuedIds;
    QHash<QString, QPair<QString, qint16>> m_tests; // run id: kind key and table
    QList<Row> m_page;
    qsizetype m_pageAt = 0;
    bool m_serverDone = false;
    QString m_lastAt; // the server's own text of the last row's time, exact
    QString m_lastId;
};

} // namespace platform
