#include "drill/rules/lessonprogress.h"

#include "drill/rules/lessonplan.h"

#include <algorithm>
#include <cmath>

namespace tovikbas {

namespace {

// Before any answer: a question, its praise or correction, as a typical child takes them.
constexpr double FirstGuessSeconds = 6.0;

} // namespace

int EstimatedQuestionsLeft(int asked, double elapsedSeconds, double presentedSeconds, int minutes)
{
    const double asking = elapsedSeconds - presentedSeconds;
    const double perQuestion = asked > 0 ? std::max(asking / asked, 1.0) : FirstGuessSeconds;
    const double left = std::max(0.0, minutes * 60.0 - elapsedSeconds);
    const int byTime = int(std::ceil(left / perQuestion));
    return std::max({byTime, FewestLessonQuestions - asked, 0});
}

int ShownQuestionsLeft(int shownBefore, int estimate)
{
    if (shownBefore <= 0)
        return std::max(estimate, 1);
    // The end she was shown holds; once it is reached and the lesson still asks, the next
    // estimate takes over.
    if (shownBefore > 1)
        return std::clamp(estimate, 1, shownBefore);
    return std::max(estimate, 1);
}

} // namespace tovikbas
