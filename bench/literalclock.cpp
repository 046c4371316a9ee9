#include "literalclock.h"

#include "benchtime.h"

#include "platform/programend.h"

#include <QCoreApplication>
#include <QThread>

namespace bench {

qint64 LiteralClock::nowUs() const
{
    return steadyNs() / 1000 + m_offsetUs;
}

void LiteralClock::handleEventsUntil(qint64 deadlineUs)
{
    // The deadline was set ms after "now" an instant ago: this recovers ms exactly.
    const qint64 ms = (deadlineUs - nowUs() + 999) / 1000;
    if (ms > 0)
        QThread::msleep(ulong(ms));
    m_offsetUs += 3600LL * 1000 * 1000;
}

void LiteralClock::handleEventsUntilDone(const std::function<bool()> &done)
{
    while (!done()) {
        QCoreApplication::processEvents();
        platform::ThrowIfEnded();
    }
}

} // namespace bench
