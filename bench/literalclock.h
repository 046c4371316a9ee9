#pragma once

#include "platform/pacing.h"

namespace bench {

// The baseline, for the bare waits and the program's own procedures alike: with this clock
// installed, Tick(ms) is processEvents, msleep(ms), processEvents; PumpThenSleep(ms) drops
// the last pump; the answer wait polls processEvents without sleeping. The clock jumps an
// hour after every sleep so that no wait is ever laid end to end on its predecessor's
// schedule.
class LiteralClock final : public platform::Clock
{
public:
    qint64 nowUs() const override;
    void handleEventsUntil(qint64 deadlineUs) override;
    void handleEventsUntilDone(const std::function<bool()> &done) override;

private:
    qint64 m_offsetUs = 0;
};

} // namespace bench
