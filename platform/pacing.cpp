#include "pacing.h"

#include "programend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <limits>
#include <memory>

#ifdef Q_OS_LINUX
#    include <QSocketNotifier>

#    include <sys/timerfd.h>
#    include <time.h>
#    include <unistd.h>
#endif

namespace platform {

namespace {

// Wakes a blocking wait at its deadline. The event loop's timers count whole milliseconds
// and round up, so a wait they wake ends up to 2 ms late, often enough to fall off the
// schedule; on Linux a timer file wakes it at the deadline itself. Each wait has its own,
// so a wait nested in a handler leaves the outer one's deadline alone.
class Wake
{
public:
    Wake()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
#ifdef Q_OS_LINUX
        m_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_fd >= 0) {
            m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                             [fd = m_fd] {
                                 quint64 expirations = 0;
                                 [[maybe_unused]] const ssize_t got =
                                         ::read(fd, &expirations, sizeof expirations);
                             });
        }
#endif
    }

    ~Wake()
    {
#ifdef Q_OS_LINUX
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }

    Wake(const Wake &) = delete;
    Wake &operator=(const Wake &) = delete;

    void in(qint64 leftUs)
    {
#ifdef Q_OS_LINUX
        if (m_fd >= 0) {
            // The elapsed timer runs on the monotonic clock too.
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const qint64 atNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec + leftUs * 1000;
            itimerspec at{};
            at.it_value.tv_sec = time_t(atNs / 1000000000);
            at.it_value.tv_nsec = long(atNs % 1000000000);
            if (timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &at, nullptr) == 0)
                return;
        }
#endif
        m_timer.start(int((leftUs + 999) / 1000));
    }

private:
    QTimer m_timer;
#ifdef Q_OS_LINUX
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
#endif
};

class RealClock final : public Clock
{
public:
    RealClock() { m_elapsed.start(); }

    qint64 nowUs() const override { return m_elapsed.nsecsElapsed() / 1000; }

    void handleEventsUntil(qint64 deadlineUs) override
    {
        // The wake only ends the blocking; input is handled the moment it arrives.
        Wake wake;
        for (;;) {
            const qint64 left = deadlineUs - nowUs();
            if (left <= 0)
                return;
            wake.in(left);
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            ThrowIfEnded();
        }
    }

    void handleEventsUntilDone(const std::function<bool()> &done) override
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
// handler the schedule starts afresh from now. Up to 10 ms late still counts as on
// schedule: a busy system delivers wakes that late now and then, and a first paint or a
// font loaded makes a pump that slow, and each fresh start would add its lateness to the
// total. The next wait makes up for it, and the shortest step (40 ms) keeps 30 ms.
qint64 nextDeadline(int ms)
{
    constexpr qint64 ChainSlackUs = 10000;
    const qint64 now = CurrentClock().nowUs();
    const bool chained = g_lastDeadline != NoDeadline && now >= g_lastDeadline
            && now - g_lastDeadline <= ChainSlackUs;
    g_lastDeadline = (chained ? g_lastDeadline : now) + qint64(ms) * 1000;
    return g_lastDeadline;
}

} // namespace

Clock &CurrentClock()
{
    return g_clock ? *g_clock : realClock();
}

void SetClock(Clock *clock)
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
    CurrentClock().handleEventsUntil(nextDeadline(ms));
    Pump();
}

void PumpThenSleep(int ms)
{
    Pump();
    CurrentClock().handleEventsUntil(nextDeadline(ms));
    ThrowIfEnded();
}

void WaitUntilDone(const std::function<bool()> &done)
{
    Pump();
    CurrentClock().handleEventsUntilDone(done);
    g_lastDeadline = NoDeadline;
}

} // namespace platform
