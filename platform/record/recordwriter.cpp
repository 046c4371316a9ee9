// The record's own thread and its queue of writes and reads.
#include "recordwriter.h"

#include "platform/record/classanswersread.h"
#include "platform/record/recorddatabase.h"

#include <pthread.h>

namespace platform {

RecordWriter::RecordWriter(const QString &folder)
{
    m_thread = std::thread([this, folder] { run(folder); });
}

RecordWriter::~RecordWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void RecordWriter::add(const AnswerRecord &answer)
{
    post([answer](RecordDatabase &database) { database.add(answer); });
}

void RecordWriter::addTest(const TestRecord &test)
{
    post([test](RecordDatabase &database) { database.addTest(test); });
}

void RecordWriter::addLesson(const LessonRecord &lesson)
{
    post([lesson](RecordDatabase &database) { database.addLesson(lesson); });
}

void RecordWriter::chooseChild(qint32 id)
{
    post([id](RecordDatabase &database) { database.chooseChild(id); });
}

RecordSummary RecordWriter::summary(const QDate &today, int dayCount)
{
    return ask<RecordSummary>([today, dayCount](RecordDatabase &database) {
        return database.summary(today, dayCount);
    });
}

struct RecordWriter::Reading
{
    std::function<bool(const QList<ExportedAnswer> &)> take;
    std::function<void(bool)> end;
    qint64 afterId = 0;
};

void RecordWriter::readAnswers(std::function<bool(const QList<ExportedAnswer> &)> take,
                               std::function<void(bool readable)> end)
{
    postReading(std::make_shared<Reading>(Reading{std::move(take), std::move(end), 0}));
}

void RecordWriter::postReading(std::shared_ptr<Reading> reading)
{
    // A batch at a time, each queued behind what came meanwhile: an answer given during a
    // long read is written, and the card read, after one batch at most.
    constexpr int Batch = 4000;
    post([this, reading](RecordDatabase &database) {
        QList<ExportedAnswer> batch;
        if (!database.answersAfter(reading->afterId, Batch, batch, reading->afterId)) {
            reading->end(false);
            return;
        }
        if (!batch.isEmpty() && !reading->take(batch)) {
            reading->end(true);
            return;
        }
        if (batch.size() < Batch)
            reading->end(true);
        else
            postReading(reading);
    });
}

struct RecordWriter::ClassReading
{
    ClassAnswersRead read;
    std::function<bool(const QList<ExportedAnswer> &)> take;
    std::function<void(bool, const QString &)> end;
};

void RecordWriter::readClassAnswers(qint32 classId,
                                    std::function<bool(const QList<ExportedAnswer> &)> take,
                                    std::function<void(bool readable, const QString &why)> end)
{
    postClassReading(std::make_shared<ClassReading>(
            ClassReading{ClassAnswersRead(classId), std::move(take), std::move(end)}));
}

void RecordWriter::postClassReading(std::shared_ptr<ClassReading> reading)
{
    // A page at a time, as the file's export: the child's answers and the card go between.
    constexpr int Batch = 4000;
    post([this, reading](RecordDatabase &database) {
        QList<ExportedAnswer> batch;
        QString why;
        if (!database.classAnswers(reading->read, Batch, batch, why)) {
            reading->end(false, why);
            return;
        }
        if (!batch.isEmpty() && !reading->take(batch)) {
            reading->end(true, QString());
            return;
        }
        if (reading->read.finished())
            reading->end(true, QString());
        else
            postClassReading(reading);
    });
}

void RecordWriter::post(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void RecordWriter::run(const QString &folder)
{
    // Named, so that a look at the program's threads (top -H, a debugger, a tracer) finds
    // the one that writes the record.
    pthread_setname_np(pthread_self(), "tovik-record");
    // Qt's connections belong to the thread that made them: this one alone uses it.
    RecordDatabase database(QStringLiteral("tovik-record-%1").arg(quintptr(this), 0, 16));
    database.open(folder);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job(database);
    }
    database.close();
}

} // namespace platform
