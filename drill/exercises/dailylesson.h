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

// Finished lessons of this run the record could not keep (a full disk, say): no stamp for
// them, and the parent is told.
int UnkeptLessons();
// For tests that start the program again in the same process.
void ForgetUnkeptLessons();

// What the mascot says at the end.
QString LessonSummaryText(const LessonSummary &summary);

} // namespace tovikbas
