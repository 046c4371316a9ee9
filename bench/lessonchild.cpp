/*
 * Listens to the drill for as long as it lives and submits the product two seconds after a
 * question.
 */
#include "lessonchild.h"

#include "drill/tovikbas.h"
#include "platform/virtualclock.h"

namespace bench {

LessonChild::LessonChild(platform::VirtualClock &clock) : m_clock(clock)
{
    tovikbas::AddDrillListener(this);
}

LessonChild::~LessonChild()
{
    tovikbas::RemoveDrillListener(this);
}

void LessonChild::questionPosed(qint16 a, qint16 b, bool)
{
    const QString typed = QString::number(a * b);
    // The callback holds its own copy of the text.
    m_clock.after(2000, [typed] { tovikbas::SubmitAnswer(typed); });
    ++asked;
}

} // namespace bench
