#pragma once

#include <QtGlobal>

#include <functional>

// Every pause of the program is a counted wait on the one GUI thread that keeps
// handling window events; handlers run inside these waits and may nest their own.
namespace platform {

class Clock
{
public:
    virtual ~Clock() = default;

    // Monotonic time in microseconds.
    virtual qint64 nowUs() const = 0;
    // Handle window events as they arrive until nowUs() has reached deadlineUs.
    virtual void handleEventsUntil(qint64 deadlineUs) = 0;
    // Handle window events as they arrive until done() holds; blocks in between.
    virtual void handleEventsUntilDone(const std::function<bool()> &done) = 0;
};

Clock &CurrentClock();
// nullptr puts the real clock back.
void SetClock(Clock *clock);

// Handle every pending window event now.
void Pump();
// One pacing step: pump, wait ms while handling events, pump.
void Tick(int ms);
// The scroll and flash steps: pump once, then wait ms while handling events.
void PumpThenSleep(int ms);
// The answer wait: handle events until done() holds, using no CPU in between.
void WaitUntilDone(const std::function<bool()> &done);

} // namespace platform
