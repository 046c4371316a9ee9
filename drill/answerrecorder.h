#pragma once

#include "drill/drilllisteners.h"


namespace tovikbas {

// Hands every judged answer to the record, with the time the child took to give it.
class AnswerRecorder final : public DrillListener
{
public:
    // The wall clock dates the answers (UTC); the program's own clock times them.
    AnswerRecorder() = default;

    void questionPosed(qint16 a, qint16 b, bool first) override;
    void answerJudged(qint16 a, qint16 b, const QString &typed, qint16 value, bool right) override;

private:
    qint64 m_posedUs = 0;
};

} // namespace tovikbas
