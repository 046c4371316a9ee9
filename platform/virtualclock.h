#pragma once

#include "pacing.h"

#include <QString>

#include <functional>
#include <map>

namespace platform {

// A clock for tests: waits take no real time, and actions scheduled at virtual times
// run inside whichever wait spans them, as a person's input would.
class VirtualClock final : public Clock
{
public:
    VirtualClock();
    ~VirtualClock() override;

    qint64 nowUs() const override { return m_nowUs; }
    qint64 nowMs() const { return m_nowUs / 1000; }
    void handleEventsUntil(qint64 deadlineUs) override;
    void handleEventsUntilDone(const std::function<bool()> &done) override;

    // Runs action when virtual time reaches ms (absolute) or now + ms.
    void at(qint64 ms, std::function<void()> action);
    void after(qint64 ms, std::function<void()> action);
    // Lets virtual time pass while nothing of the program is waiting (idle at the menu).
    void advance(qint64 ms);

    // A wait for input with nothing left to happen, or time past the horizon, ends the
    // program rather than hanging the test.
    bool stalled() const { return m_stalled; }
    void setHorizonMs(qint64 ms) { m_horizonUs = ms * 1000; }

private:
    bool runNextActionUntil(qint64 deadlineUs);
    [[noreturn]] void stall(const QString &why);

    qint64 m_nowUs = 0;
    qint64 m_horizonUs = 3600LL * 1000 * 1000;
    bool m_stalled = false;
    std::multimap<qint64, std::function<void()>> m_actions;
};

} // namespace platform
