#pragma once

#include "drill/drilllisteners.h"

#include <QDateTime>

#include <functional>

namespace tovikbas {

// Hands every judged answer to the record, with the time the child took to give it.
class AnswerRecorder final : public DrillListener
{
public:
    using WallClock = std::function<QDateTime()>;

    // The wall clock dates the answers (UTC); the program's own clock times them.
    explicit AnswerRecorder(WallClock wallClock = {});

    void setWallClock(WallClock wallClock);

    void questionPosed(qint16 a, qint16 b, bool first) override;
    void answerJudged(qint16 a, qint16 b, const QString &typed, qint16 value, bool right) override;

private:
    WallClock m_wallClock;
    qint64 m_posedUs = 0;
};

} // namespace tovikbas
