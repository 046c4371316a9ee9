#include "drill/exercises/dailylesson.h"

#include "drill/drilllisteners.h"
#include "drill/exercises/recordedrun.h"
#include "drill/rules/lessonprogress.h"
#include "drill/stage.h"
#include "drill/tovikbas.h"

#include "platform/pacing.h"
#include "platform/random.h"
#include "platform/record/recordstore.h"
#include "platform/settingsstore.h"
#include "platform/wallclock.h"

#include <QScopeGuard>
#include <QStringList>

#include <algorithm>

namespace tovikbas {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Application = platform::ProgramApplication();
const QString Section = platform::ProgramSection();
const QString MinutesKey = QStringLiteral("LessonMinutes");
constexpr qint16 SummaryDuration = 10;
constexpr qint16 StampDuration = 4;
constexpr qint16 LessonCorrectionDuration = 4;

// Within this an answer is fluent, as school counts it: recalled, not worked out.
constexpr qint64 FastAnswerUs = 3'000'000;

qint64 nowUs()
{
    return platform::CurrentClock().nowUs();
}

// The praise changes from one right answer to the next, never the same twice running; a
// fluent answer has a word of its own.
class PraiseWords
{
public:
    QString next(qint64 answerUs)
    {
        static const QStringList words{
                QStringLiteral("よくできました!"), QStringLiteral("すごいね! せいかい!"),
                QStringLiteral("そのとおり!"), QStringLiteral("やったね! ばっちり!")};
        const QString fast = QStringLiteral("はやい! すごい!");
        QString chosen = fast;
        if (answerUs > FastAnswerUs || m_last == fast) {
            m_turn = (m_turn + 1) % int(words.size());
            chosen = words[m_turn];
        }
        m_last = chosen;
        return chosen;
    }

private:
    int m_turn = -1;
    QString m_last;
};

int g_unkeptLessons = 0;

bool stampedOn(const QDate &day)
{
    const platform::LessonMonth month = platform::ReadLessonMonth(day);
    const qint64 index = month.first.daysTo(day);
    return index >= 0 && index < month.finishedDays.size() && month.finishedDays[index] > 0;
}

QList<PastAnswer> childHistory()
{
    const QList<platform::HistoryAnswer> read = platform::ReadChildHistory();
    QList<PastAnswer> history;
    history.reserve(read.size());
    for (const platform::HistoryAnswer &answer : read)
        history.append(PastAnswer{QDateTime::fromMSecsSinceEpoch(answer.atMsUtc, Qt::UTC), answer.a,
                                  answer.b, answer.right, answer.ms});
    return history;
}

} // namespace

int UnkeptLessons()
{
    return g_unkeptLessons;
}

void ForgetUnkeptLessons()
{
    g_unkeptLessons = 0;
}

int LessonMinutes()
{
    bool ok = false;
    const int stored = platform::GetSetting(Application, Section, MinutesKey).trimmed().toInt(&ok);
    if (!ok || stored < ShortestLessonMinutes || stored > LongestLessonMinutes)
        return DefaultLessonMinutes;
    return stored;
}

bool StoreLessonMinutes(int minutes)
{
    minutes = std::clamp(minutes, ShortestLessonMinutes, LongestLessonMinutes);
    // Written like the other numbers of the store, with the blank of a positive sign.
    return platform::SaveSettings(Application, Section,
                                  {{MinutesKey, QLatin1Char(' ') + QString::number(minutes)}});
}

QString LessonSummaryText(const LessonSummary &summary)
{
    QString text = QStringLiteral("きょうは %1もん できたね。").arg(summary.asked);
    if (!summary.newlyKnown.isEmpty())
        text += CrLf + QStringLiteral("はなまるが %1こ ふえたよ！").arg(summary.newlyKnown.size());
    if (!summary.firstMet.isEmpty())
        text += CrLf + QStringLiteral("あたらしい くくが %1こ！").arg(summary.firstMet.size());
    if (summary.newlyKnown.isEmpty() && summary.firstMet.isEmpty())
        text += CrLf + QStringLiteral("%1もん せいかい！").arg(summary.right);
    return text;
}

void RunLesson()
{
    DrillStage &drills = stage();
    const QDateTime started = platform::WallNowUtc();
    // The seed from the program's draws: the same child on the same day may get another
    // order of the new facts, and a test can fix it.
    const auto seed = quint32(double(platform::Rnd()) * 4294967296.0);
    const LessonPlan plan =
            ComposeLesson(childHistory(), started.toLocalTime(), LessonMinutes(), seed);
    // The program's own pauses are measured, not counted.
    LessonSession session(plan, 0.0);

    DrillScope scope(Drill::Lesson, QStringLiteral(" きょうの くく "));
    RecordedRun run([&](quint32 number, bool finished) {
        const LessonSummary summary = session.summary();
        platform::LessonRecord lesson;
        lesson.startUtc = started;
        lesson.run = number;
        lesson.endUtc = platform::WallNowUtc();
        lesson.asked = qint16(summary.asked);
        lesson.right = qint16(summary.right);
        lesson.finished = finished;
        platform::RecordLesson(lesson);
    });

    // A miss is marked as the tests mark it, and the child copies the right answer once.
    PraiseWords praise;
    QuestionStyle style = DrillStage::challengeStyle();
    style.miss = MissMark::Marked;
    // She copies it at once, so the correction need not promise a later time, and is short.
    style.correction = QStringLiteral("ちがうよ。");
    style.correctionHalfSeconds = LessonCorrectionDuration;
    style.copyAfterMiss = true;
    style.praiseWords = [&praise](qint64 answerUs) { return praise.next(answerUs); };
    const auto hideLeft = qScopeGuard([&drills] { drills.showQuestionsLeft(-1); });
    int shownLeft = 0;
    double presentedSeconds = 0;
    bool stopped = false;
    for (bool first = true; !session.finished();) {
        const LessonStep step = session.next();
        const qint64 beganUs = nowUs();
        shownLeft = ShownQuestionsLeft(shownLeft,
                                       EstimatedQuestionsLeft(session.summary().asked,
                                                              session.elapsedSeconds(),
                                                              presentedSeconds, plan.minutes));
        drills.showQuestionsLeft(shownLeft);
        if (step.kind == StepKind::PresentTable) {
            // The finish button works during the presentation too; it ends the lesson once
            // the rows are read. Nothing is asked meanwhile: no answer box.
            drills.forgetStop();
            drills.clearAnswer();
            drills.showAnswerBox(false);
            PresentTable(step.table);
            drills.showAnswerBox(true);
            const double presented = double(nowUs() - beganUs) / 1e6;
            presentedSeconds += presented;
            session.presented(presented);
            if (drills.stopAsked()) {
                stopped = true;
                break;
            }
            first = true;
            continue;
        }
        const AskedQuestion asked = drills.ask(step.fact.a, step.fact.b, first, style);
        first = false;
        if (asked.judged == Judged::Quit) {
            stopped = true;
            break;
        }
        const double answered = double(asked.answerUs) / 1e6;
        session.answer(asked.judged == Judged::Right, answered);
        session.waited(double(nowUs() - beganUs) / 1e6 - answered);
        // As in the practice, the finish button pressed during the praise or the correction
        // holds: the child asked to finish.
        if (drills.stopAsked()) {
            stopped = true;
            break;
        }
    }
    run.end(!stopped);
    if (stopped) {
        drills.showQuestionsLeft(-1);
        tell::LessonEnded(false);
        scope.closeWithGoodbye();
        return;
    }
    drills.showQuestionsLeft(0);
    drills.clearStrips();
    drills.clearAnswer();
    drills.showResult(LessonSummaryText(session.summary()), SummaryDuration, Pose::Delighted);
    drills.showQuestionsLeft(-1);
    scope.backToMenu();
    // Only a stamp the record kept is promised; the card's section for the parent says why
    // when it could not keep it.
    // A lesson across midnight is stamped on one of its two days.
    const QDate startDay = started.toLocalTime().date();
    const QDate today = platform::WallToday();
    const bool stamped = stampedOn(startDay) || (today != startDay && stampedOn(today));
    tell::LessonEnded(true);
    if (!stamped) {
        ++g_unkeptLessons;
        drills.say(QStringLiteral("きょうの はんこは おせなかったよ。") + CrLf
                           + QStringLiteral("でも よく がんばったね！"),
                   StampDuration, Pose::Talking);
        return;
    }
    // Today's stamp is on the がんばりカード now: the card shows it.
    drills.showCard();
    drills.say(QStringLiteral("がんばりカードに はんこを おしたよ！"), StampDuration,
               Pose::Talking);
}

} // namespace tovikbas
