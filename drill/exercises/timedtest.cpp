#include "drill/exercises/timedtest.h"

#include "drill/children.h"
#include "drill/drilllisteners.h"
#include "drill/tovikbas.h"

#include "platform/pacing.h"
#include "platform/programend.h"
#include "platform/record/recordstore.h"
#include "windows/elements/captionpanel.h"
#include "windows/elements/shapeelement.h"
#include "windows/main/form1.h"
#include "windows/main/testclock.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tovikbas {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The correction is shorter than the challenge's: the clock is running.
constexpr qint16 CorrectionDuration = 4;
constexpr int RightFlashMs = 300;
constexpr qint16 StartDuration = 6;
constexpr qint16 ResultDuration = 10;

// What a test has come to; kept so that a test the goodbye cuts short is recorded too.
struct Progress
{
    qint16 table = 0;
    TestKind kind = TestKind::Agari;
    int count = 0;
    int asked = 0;
    int right = 0;
    qint32 limitMs = 0;
    quint32 run = 0;
    bool recorded = false;

    void record(qint32 ms, bool finished)
    {
        if (recorded)
            return;
        recorded = true;
        platform::TestRecord test;
        test.atUtc = QDateTime::currentDateTimeUtc();
        test.table = table;
        test.kind = kind;
        test.ms = ms;
        test.right = qint16(right);
        test.asked = qint16(asked);
        test.finished = finished;
        test.limitMs = limitMs;
        test.run = run;
        if (finished) {
            const TestOutcome outcome = JudgeTest(right, asked, count, ms, limitMs);
            test.passed = outcome.passed;
            test.gold = outcome.gold;
        }
        platform::RecordTest(test);
        // Whatever the child answers next is in no test.
        EndRun();
    }
};

} // namespace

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
    Form1 &f = form1();
    DrillState &s = state();
    TestClock *clock = f.testClock();
    const QList<Fact> order = TestOrder(table, kind);

    Progress progress;
    progress.table = table;
    progress.kind = kind;
    progress.count = int(order.size());
    progress.limitMs = ChildLimitSeconds(kind) * 1000;
    progress.run = NextRunNumber();

    const QString caption = f.Frame2()->caption();
    f.Frame2()->setCaption(QStringLiteral(" テスト "));
    clock->reset(progress.count);
    clock->show();
    f.Text1()->clear();
    f.Command3()->setEnabled(false);

    bool stopped = false;
    try {
        // The finish button works from the start on, and during a correction too: unlike the
        // challenge's, a test never loses it to the next question.
        s.Answer = 0;
        SpeakTimed(TestStart(table, kind), StartDuration, 1);
        for (const Fact &fact : order) {
            if (s.Answer == QuitAnswer) {
                stopped = true;
                break;
            }
            const QString &reading = s.KukuYomi[fact.a][fact.b];
            f.lblkuku1()->setText(MaskReading(reading));
            f.lblkuku2()->setText(QStringLiteral("%1×%2＝ ？").arg(fact.a).arg(fact.b));
            // Not the first of a run: the voice reads the question alone, without the prompt.
            tell::QuestionPosed(fact.a, fact.b, false);
            SpeakHold(TestName(table, kind), 0);
            f.Text1()->clear();
            f.Command3()->setEnabled(false);
            f.Text1()->setFocus();
            if (!clock->running() && progress.asked == 0)
                clock->start();

            s.Answer = 0;
            platform::WaitUntilDone([&s] { return s.Answer != 0; });
            if (s.Answer == QuitAnswer) {
                stopped = true;
                break;
            }
            ++progress.asked;
            const bool right = fact.a * fact.b == s.Answer;
            if (right)
                ++progress.right;
            if (progress.asked == progress.count)
                clock->stop();
            clock->answered(right);
            f.lblkuku1()->setText(reading);
            f.lblkuku2()->setText(TableEquation(fact.a, fact.b, qint16(fact.a * fact.b)));
            tell::AnswerJudged(fact.a, fact.b, LastTyped(), s.Answer, right);
            if (right) {
                f.Command3()->hide();
                f.Shape2()->show();
                platform::PumpThenSleep(RightFlashMs);
                f.Shape2()->hide();
            } else {
                f.MarkMiss(true);
                SpeakTimed(QStringLiteral("ちがうよ。"), CorrectionDuration, 3);
                f.MarkMiss(false);
            }
            f.Command3()->show();
        }
    } catch (const platform::ProgramEnded &) {
        // The goodbye came in the middle: what was answered is kept, never as a pass.
        clock->stop();
        progress.record(clock->elapsedMs(), false);
        throw;
    }
    clock->stop();
    progress.record(clock->elapsedMs(), !stopped);

    if (stopped) {
        clock->hide();
        f.Frame2()->setCaption(caption);
        CloseChallenge();
        return;
    }
    const TestOutcome outcome = JudgeTest(progress.right, progress.asked, progress.count,
                                          clock->elapsedMs(), progress.limitMs);
    f.Command3()->hide();
    // The stamp comes down with the result; it keeps its own time and holds nothing up.
    if (outcome.passed)
        tell::TestPassed(table, qint16(kind), outcome.gold);
    SpeakTimed(TestResult(progress.right, progress.count, clock->elapsedMs(), outcome),
               ResultDuration, outcome.passed ? 2 : 1);
    f.Command3()->show();
    clock->hide();
    f.Frame2()->setCaption(caption);
    f.Frame2()->hide();
    f.Frame1()->show();
    f.lblkuku1()->setText(QString());
    f.lblkuku2()->setText(QString());
    tell::RowsLeaving();
}

} // namespace tovikbas
