#pragma once

#include "platform/pacing.h"

namespace bench {

// Wraps the real clock and notes, for every wait, how long the pumps before it took and
// how late it ended: where a procedure's time goes beyond its nominal length.
class TracingClock final : public platform::Clock
{
public:
    explicit TracingClock(platform::Clock &real);
    qint64 nowUs() const override;
    void handleEventsUntil(qint64 deadlineUs) override;
    void handleEventsUntilDone(const std::function<bool()> &done) override;

private:
    platform::Clock &m_real;
    qint64 m_lastExit;
    qint64 m_lastDeadline = 0;
};

} // namespace bench
