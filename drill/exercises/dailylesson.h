#pragma once

#include "drill/rules/lessonsession.h"

#include <QDateTime>
#include <QString>


namespace tovikbas {

// きょうの くく in the challenge's panel: today's lesson composed from the chosen child's
// answers, a table met for the first time presented before its facts are asked, a miss
// asked again later, for the minutes set; then what came of it, and the day's stamp. The
// lesson and its answers go to the record; the finish button stops it, not finished.
void RunLesson();

// The minutes a lesson lasts, as stored (the default when nothing fits).
int LessonMinutes();
bool StoreLessonMinutes(int minutes);

// What the mascot says at the end.
QString LessonSummaryText(const LessonSummary &summary);

} // namespace tovikbas
