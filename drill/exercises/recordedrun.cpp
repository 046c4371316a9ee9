#include "drill/exercises/recordedrun.h"

#include "drill/tovikbas.h"

namespace tovikbas {

RecordedRun::RecordedRun(Record record) : m_record(std::move(record)), m_number(NextRunNumber()) { }

RecordedRun::~RecordedRun()
{
    end(false);
}

void RecordedRun::end(bool finished)
{
    if (m_ended)
        return;
    m_ended = true;
    // Whatever the child answers next is in no run.
    EndRun();
    m_record(m_number, finished);
}

} // namespace tovikbas
