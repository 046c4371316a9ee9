#include "drill/exercises/timedtest.h"

#include "drill/children.h"
#include "drill/drilllisteners.h"
#include "drill/exercises/recordedrun.h"
#include "drill/stage.h"
#include "drill/tovikbas.h"

#include "platform/random.h"
#include "platform/record/recordstore.h"
#include "platform/wallclock.h"

#include <QScopeGuard>

namespace tovikbas {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The correction is shorter than the challenge's: the clock is running.
constexpr qint16 CorrectionDuration = 4;
constexpr qint16 StartDuration = 6;
constexpr qint16 ResultDuration = 10;
constexpr qint16 NextDuration = 6;

} // namespace

QString NextTestText(qint16 table, TestKind kind)
{
    switch (kind) {
    case TestKind::Agari:
        return QStringLiteral("つぎは %1のだん さがり だよ！").arg(table);
    case TestKind::Sagari:
        return QStringLiteral("つぎは %1のだん バラバラ だよ！").arg(table);
    case TestKind::Barabara:
        if (table < 9)
            return QStringLiteral("つぎは %1のだん あがり だよ！").arg(table + 1);
        return QStringLiteral("つぎは くく めいじん だよ！");
    case TestKind::Meijin:
        break;
    }
    return QStringLiteral("くく めいじん！ おめでとう！");
}

QString TestStart(qint16 table, TestKind kind)
{
    return TestName(table, kind) + QStringLiteral("。 よーい、スタート！");
}

QString TestResult(int right, int count, qint32 ms, const TestOutcome &outcome)
{
    if (outcome.gold)
        return QStringLiteral("ごうかく！ ") + SecondsText(ms) + CrLf
                + QStringLiteral("きんの はんこだよ！");
    if (outcome.passed)
        return QStringLiteral("ごうかく！ ") + SecondsText(ms) + CrLf
                + QStringLiteral("よく がんばったね。");
    if (right == count)
        return QStringLiteral("ぜんぶ できたね！ ") + SecondsText(ms) + CrLf
                + QStringLiteral("つぎは もうすこし はやく！");
    return QStringLiteral("%1もんちゅう %2もん できたよ。").arg(count).arg(right) + CrLf
            + QStringLiteral("もういちど がんばろうね！");
}

void RunTest(qint16 table, TestKind kind)
{
    DrillStage &drills = stage();
    const QList<Fact> order = TestOrder(table, kind, platform::Rnd);
    const int count = int(order.size());
    const qint32 limitMs = ChildLimitSeconds(kind) * 1000;
    int asked = 0;
    int right = 0;

    DrillScope scope(Drill::Test, QStringLiteral(" テスト "));
    drills.resetStopwatch(count);
    drills.showStopwatch(true);
    const auto hideStopwatch = qScopeGuard([&drills] { drills.showStopwatch(false); });
    drills.clearAnswer();

    // Recorded however it ends; a test the goodbye cuts short is kept, never as a pass.
    RecordedRun run([&](quint32 number, bool finished) {
        drills.stopStopwatch();
        platform::TestRecord test;
        test.atUtc = platform::WallNowUtc();
        test.table = table;
        test.kind = kind;
        test.ms = drills.stopwatchMs();
        test.right = qint16(right);
        test.asked = qint16(asked);
        test.finished = finished;
        test.limitMs = limitMs;
        test.run = number;
        if (finished) {
            const TestOutcome outcome = JudgeTest(right, asked, count, test.ms, limitMs);
            test.passed = outcome.passed;
            test.gold = outcome.gold;
        }
        platform::RecordTest(test);
    });

    QuestionStyle style;
    style.prompt = TestName(table, kind);
    style.praise = Praise::Flash;
    style.miss = MissMark::Marked;
    style.correction = QStringLiteral("ちがうよ。");
    style.correctionHalfSeconds = CorrectionDuration;
    style.posed = [&] {
        if (!drills.stopwatchRunning() && asked == 0)
            drills.startStopwatch();
    };
    style.judged = [&](bool isRight) {
        ++asked;
        if (isRight)
            ++right;
        if (asked == count)
            drills.stopStopwatch();
        drills.stopwatchAnswered(isRight);
    };

    // The finish button works from the start on, and during a correction too: unlike the
    // challenge's, a test never loses it to the next question.
    drills.forgetStop();
    drills.say(TestStart(table, kind), StartDuration, Pose::Talking);
    bool stopped = false;
    for (const Fact &fact : order) {
        // Not the first of a run: the voice reads the question alone, without the prompt.
        if (drills.stopAsked() || drills.ask(fact.a, fact.b, false, style).judged == Judged::Quit) {
            stopped = true;
            break;
        }
    }
    run.end(!stopped);

    if (stopped) {
        drills.showStopwatch(false);
        scope.closeWithGoodbye();
        return;
    }
    const qint32 ms = drills.stopwatchMs();
    const TestOutcome outcome = JudgeTest(right, asked, count, ms, limitMs);
    // The stamp comes down with the result; it keeps its own time and holds nothing up.
    if (outcome.passed)
        tell::TestPassed(table, kind, outcome.gold);
    drills.showResult(TestResult(right, count, ms, outcome), ResultDuration,
                      outcome.passed ? Pose::Delighted : Pose::Talking);
    drills.showStopwatch(false);
    scope.backToMenu();
    if (!outcome.passed)
        return;
    // The new stamp on the card, and what comes next.
    drills.showCard();
    drills.say(NextTestText(table, kind), NextDuration, Pose::Talking);
}

} // namespace tovikbas
