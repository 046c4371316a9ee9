#pragma once

#include "drill/drilllisteners.h"

namespace platform {
class VirtualClock;
}

namespace bench {

// Answers every question right after two seconds, on the virtual clock.
class LessonChild final : public tovikbas::DrillListener
{
public:
    explicit LessonChild(platform::VirtualClock &clock);
    ~LessonChild() override;
    LessonChild(const LessonChild &) = delete;
    LessonChild &operator=(const LessonChild &) = delete;

    void questionPosed(qint16 a, qint16 b, bool) override;

    int asked = 0;

private:
    platform::VirtualClock &m_clock;
};

} // namespace bench
