#pragma once

#include "platform/record/recordstore.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class RecordDatabase;

// The record's own thread: it opens the file and writes the answers in the order they
// came, so that the GUI thread only hands them over. Reading waits for what came before.
class RecordWriter
{
public:
    // Starts opening folder's record at once.
    explicit RecordWriter(const QString &folder);
    // Writes what is still waiting, then closes the file.
    ~RecordWriter();
    RecordWriter(const RecordWriter &) = delete;
    RecordWriter &operator=(const RecordWriter &) = delete;

    void add(const AnswerRecord &answer);
    void addTest(const TestRecord &test);
    void addLesson(const LessonRecord &lesson);
    // Without waiting: the answers and reads that come after are that child's.
    void chooseChild(qint32 id);
    RecordSummary summary(const QDate &today, int dayCount);
    void readAnswers(std::function<bool(const QList<ExportedAnswer> &)> take,
                     std::function<void(bool readable)> end);
    void readClassAnswers(qint32 classId, std::function<bool(const QList<ExportedAnswer> &)> take,
                          std::function<void(bool readable, const QString &why)> end);
    // Runs on the record's thread, after what came before, without waiting for it.
    void later(std::function<void(RecordDatabase &)> job) { post(std::move(job)); }
    // Runs on the record's thread, after what came before, and gives its result.
    template<typename Result>
    Result ask(std::function<Result(RecordDatabase &)> question);

private:
    using Job = std::function<void(RecordDatabase &)>;

    struct Reading;
    struct ClassReading;

    void post(Job job);
    void postReading(std::shared_ptr<Reading> reading);
    void postClassReading(std::shared_ptr<ClassReading> reading);
    void run(const QString &folder);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

template<typename Result>
Result RecordWriter::ask(std::function<Result(RecordDatabase &)> question)
{
    std::promise<Result> answer;
    std::future<Result> result = answer.get_future();
    post([&answer, &question](RecordDatabase &database) { answer.set_value(question(database)); });
    return result.get();
}

} // namespace platform
