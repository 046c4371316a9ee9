#include "drill/answerrecorder.h"

#include "drill/tovikbas.h"

#include "platform/pacing.h"
#include "platform/record/recordstore.h"
#include "platform/wallclock.h"

#include <QString>

#include <algorithm>
#include <limits>

namespace tovikbas {

void AnswerRecorder::questionPosed(qint16, qint16, bool)
{
    m_posedUs = platform::CurrentClock().nowUs();
}

void AnswerRecorder::answerJudged(qint16 a, qint16 b, const QString &typed, qint16 value,
                                  bool right)
{
    const qint64 ms = (platform::CurrentClock().nowUs() - m_posedUs) / 1000;
    platform::AnswerRecord answer;
    answer.atUtc = platform::WallNowUtc();
    answer.a = a;
    answer.b = b;
    answer.typed = typed;
    answer.value = value;
    answer.right = right;
    answer.ms = qint32(std::clamp<qint64>(ms, 0, std::numeric_limits<qint32>::max()));
    answer.run = CurrentRunNumber();
    platform::RecordAnswer(answer);
}

} // namespace tovikbas
