/*
 * Forwards each call to the wrapped clock, printing one line per deadline wait from two timestamps
 * carried over from the previous wait.
 */
#include "tracingclock.h"

#include <cstdio>

namespace bench {

TracingClock::TracingClock(platform::Clock &real) : m_real(real), m_lastExit(real.nowUs()) { }

qint64 TracingClock::nowUs() const
{
    return m_real.nowUs();
}

void TracingClock::handleEventsUntil(qint64 deadlineUs)
{
    const qint64 entry = m_real.nowUs();
    m_real.handleEventsUntil(deadlineUs);
    const qint64 exit = m_real.nowUs();
    // An entry 2500 us past the previous deadline adds the note, exactly 2000 does not; the zero
    // initial deadline keeps it off the first wait.
    std::printf("  wait: pumps before %7.3f ms, length %8.3f ms, late %6.3f ms%s\n",
                double(entry - m_lastExit) / 1000, double(deadlineUs - entry) / 1000,
                double(exit - deadlineUs) / 1000,
                m_lastDeadline && entry - m_lastDeadline > 2000 ? "  (schedule started afresh)"
                                                                : "");
    // Taken before the printf, so printing counts towards the next "pumps before", as does any
    // handleEventsUntilDone in between.
    m_lastExit = exit;
    m_lastDeadline = deadlineUs;
}

void TracingClock::handleEventsUntilDone(const std::function<bool()> &done)
{
    m_real.handleEventsUntilDone(done);
}

} // namespace bench
