#pragma once

#include <QtGlobal>

#include <functional>

namespace tovikbas {

// A timed test or a lesson as the record numbers it: the answers given meanwhile carry its
// number, and it is recorded exactly once, however it ends. Left without an end (the goodbye
// unwinding it), it is recorded as not finished.
class RecordedRun
{
public:
    using Record = std::function<void(quint32 number, bool finished)>;

    explicit RecordedRun(Record record);
    ~RecordedRun();
    RecordedRun(const RecordedRun &) = delete;
    RecordedRun &operator=(const RecordedRun &) = delete;

    quint32 number() const { return m_number; }
    void end(bool finished);

private:
    Record m_record;
    quint32 m_number = 0;
    bool m_ended = false;
};

} // namespace tovikbas
