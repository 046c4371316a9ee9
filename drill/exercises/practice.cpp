#include "drill/exercises/practice.h"

#include "drill/factstates.h"
#include "drill/rules/practiceorder.h"
#include "drill/stage.h"
#include "drill/tovikbas.h"

#include "platform/random.h"
#include "platform/record/recordstore.h"
#include "platform/wallclock.h"

namespace tovikbas {

namespace {

const QString CrLf = QStringLiteral("\r\n");
// Half-seconds: long enough to read two short lines.
constexpr qint16 ResultDuration = 6;

} // namespace

QString PracticeCaption(int left)
{
    return QStringLiteral(" あと %1もん ").arg(left);
}

QString PracticeResult(int answered, int right)
{
    return QStringLiteral("%1もんちゅう %2もん せいかい").arg(answered).arg(right) + CrLf
            + (answered == right ? QStringLiteral("ぜんぶ できたね！")
                                 : QStringLiteral("よく がんばったね！"));
}

void RunPractice()
{
    // The order is fixed at the start; the answers given meanwhile change only the card.
    QList<Fact> left = PracticeOrder(FactStates(platform::ReadRecordSummary(platform::WallToday())),
                                     state().AnkiLevel, platform::Rnd);
    DrillScope scope(Drill::Practice, PracticeCaption(int(left.size())));
    DrillStage &drills = stage();
    const QuestionStyle style = DrillStage::challengeStyle();
    int answered = 0;
    int right = 0;
    bool finished = true;
    for (bool first = true; !left.isEmpty(); first = false) {
        // The one asked now counts: it is not done until it is answered right.
        scope.setCaption(PracticeCaption(int(left.size())));
        const Fact fact = left.takeFirst();
        const Judged judged = drills.ask(fact.a, fact.b, first, style).judged;
        // Unlike the challenge's, the practice's stop holds when pressed during the praise or
        // the correction: the child asked to finish.
        if (judged == Judged::Quit || drills.stopAsked()) {
            finished = false;
            break;
        }
        ++answered;
        if (judged == Judged::Wrong)
            AskAgainLater(left, fact);
        else
            ++right;
    }
    if (finished && answered > 0) {
        scope.setCaption(PracticeCaption(0));
        drills.showResult(PracticeResult(answered, right), ResultDuration, Pose::Delighted);
    }
    scope.closeWithGoodbye();
}

} // namespace tovikbas
