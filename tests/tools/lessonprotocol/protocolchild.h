#pragma once

#include "drill/drilllisteners.h"

namespace platform {
class VirtualClock;
}

// The simulated child: says each presentation, question and judgement on standard output,
// reads an answer line for each question and types it after its seconds on the virtual
// clock. A line it cannot take ends the run at once with exit status 2.
class ProtocolChild final : public tovikbas::DrillListener
{
public:
    explicit ProtocolChild(platform::VirtualClock &clock);
    ~ProtocolChild() override;
    ProtocolChild(const ProtocolChild &) = delete;
    ProtocolChild &operator=(const ProtocolChild &) = delete;

    void presentationStarting(qint16 n) override;
    void questionPosed(qint16 a, qint16 b, bool first) override;
    void answerJudged(qint16 a, qint16 b, const QString &typed, qint16 value, bool right) override;
    // The copy of a correction is no answer of the protocol's: the simulated child types it
    // as soon as she can read it.
    void copyAsked(qint16 a, qint16 b) override;

    int asked() const { return m_asked; }
    int right() const { return m_right; }

private:
    void readAnswer();

    platform::VirtualClock &m_clock;
    int m_asked = 0;
    int m_right = 0;
};
