#include "pacing.h"

#include "programend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <limits>

namespace platform {

namespace {

class RealClock final : public Clock
{
public:
    RealClock() { m_elapsed.start(); }

    qint64 nowUs() const override { return m_elapsed.nsecsElapsed() / 1000; }

    void waitUntil(qint64 deadlineUs) override
    {
        // The timer only wakes the blocking wait; input is handled the moment it arrives.
        QTimer wake;
        wake.setTimerType(Qt::PreciseTimer);
        wake.setSingleShot(true);
        for (;;) {
            const qint64 left = deadlineUs - nowUs();
            if (left <= 0)
                return;
            wake.start(int((left + 999) / 1000));
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            ThrowIfEnded();
        }
    }

    void waitFor(const std::function<bool()> &done) override
    {
        while (!done()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            ThrowIfEnded();
        }
    }

private:
    QElapsedTimer m_elapsed;
};

RealClock &realClock()
{
    static RealClock clock;
    return clock;
}

Clock *g_clock = nullptr;

constexpr qint64 NoDeadline = std::numeric_limits<qint64>::min();
qint64 g_lastDeadline = NoDeadline;

// Consecutive waits are laid end to end on one schedule, so that n ticks last n times
// their length however long the pumps between them take; after a late or nested
// handler the schedule starts afresh from now.
qint64 nextDeadline(int ms)
{
    constexpr qint64 ChainSlackUs = 2000;
    const qint64 now = clock().nowUs();
    const bool chained = g_lastDeadline != NoDeadline && now >= g_lastDeadline
            && now - g_lastDeadline <= ChainSlackUs;
    g_lastDeadline = (chained ? g_lastDeadline : now) + qint64(ms) * 1000;
    return g_lastDeadline;
}

} // namespace

Clock &clock()
{
    return g_clock ? *g_clock : realClock();
}

void setClock(Clock *clock)
{
    g_clock = clock;
    g_lastDeadline = NoDeadline;
}

void Pump()
{
    ThrowIfEnded();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    ThrowIfEnded();
}

void Tick(int ms)
{
    Pump();
    clock().waitUntil(nextDeadline(ms));
    Pump();
}

void PumpThenSleep(int ms)
{
    Pump();
    clock().waitUntil(nextDeadline(ms));
    ThrowIfEnded();
}

void WaitUntil(const std::function<bool()> &done)
{
    Pump();
    clock().waitFor(done);
    g_lastDeadline = NoDeadline;
}

} // namespace platform
