#include "drill/exercises/dailylesson.h"

#include "drill/drilllisteners.h"
#include "drill/tovikbas.h"

#include "platform/pacing.h"
#include "platform/programend.h"
#include "platform/random.h"
#include "platform/record/recordstore.h"
#include "platform/settingsstore.h"
#include "windows/elements/captionpanel.h"
#include "windows/main/form1.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace tovikbas {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Application = QStringLiteral("Mivalo");
const QString Section = QStringLiteral("Tovik");
const QString MinutesKey = QStringLiteral("LessonMinutes");
constexpr qint16 SummaryDuration = 10;
constexpr qint16 StampDuration = 4;

std::function<QDateTime()> g_wallClock;

QDateTime wallNow()
{
    return g_wallClock ? g_wallClock() : QDateTime::currentDateTimeUtc();
}

qint64 nowUs()
{
    return platform::CurrentClock().nowUs();
}

// When each question was shown and its answer judged, on the program's own clock: the
// session rates an answer by the time it took, and counts the praise or the correction
// after it against the minutes.
class AnswerMoments final : public DrillListener
{
public:
    AnswerMoments() { AddDrillListener(this); }
    ~AnswerMoments() override { RemoveDrillListener(this); }

    void questionPosed(qint16, qint16, bool) override { posedUs = nowUs(); }
    void answerJudged(qint16, qint16, const QString &, qint16, bool) override
    {
        judgedUs = nowUs();
    }

    qint64 posedUs = 0;
    qint64 judgedUs = 0;
};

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

void SetLessonWallClock(std::function<QDateTime()> now)
{
    g_wallClock = std::move(now);
}

QString LessonSummaryText(const LessonSummary &summary)
{
    QString text =
            QStringLiteral("%1もんちゅう %2もん せいかい！").arg(summary.asked).arg(summary.right);
    if (!summary.firstMet.isEmpty())
        text += CrLf + QStringLiteral("はじめて %1こ").arg(summary.firstMet.size());
    if (!summary.newlyKnown.isEmpty())
        text += CrLf + QStringLiteral("はなまる %1こ").arg(summary.newlyKnown.size());
    return text;
}

void RunLesson()
{
    Form1 &f = form1();
    DrillState &s = state();
    const QDateTime started = wallNow().toUTC();
    // The seed from the program's draws: the same child on the same day may get another
    // order of the new facts, and a test can fix it.
    const auto seed = quint32(double(platform::Rnd()) * 4294967296.0);
    const LessonPlan plan =
            ComposeLesson(childHistory(), started.toLocalTime(), LessonMinutes(), seed);
    // The program's own pauses are measured, not counted.
    LessonSession session(plan, 0.0);

    platform::LessonRecord lesson;
    lesson.startUtc = started;
    lesson.run = NextRunNumber();
    bool recorded = false;
    auto record = [&](bool finished) {
        if (recorded)
            return;
        recorded = true;
        EndRun();
        const LessonSummary summary = session.summary();
        lesson.endUtc = wallNow().toUTC();
        lesson.asked = qint16(summary.asked);
        lesson.right = qint16(summary.right);
        lesson.finished = finished;
        platform::RecordLesson(lesson);
    };

    const QString caption = f.Frame2()->caption();
    f.Frame2()->setCaption(QStringLiteral(" きょうの くく "));
    AnswerMoments moments;
    bool stopped = false;
    try {
        for (bool first = true; !session.finished();) {
            const LessonStep step = session.next();
            const qint64 beganUs = nowUs();
            if (step.kind == StepKind::PresentTable) {
                // The finish button works during the presentation too; it ends the lesson
                // once the rows are read.
                s.Answer = 0;
                f.Text1()->clear();
                f.Command3()->setEnabled(false);
                PresentTable(step.table);
                session.presented(double(nowUs() - beganUs) / 1e6);
                if (s.Answer == QuitAnswer) {
                    stopped = true;
                    break;
                }
                first = true;
                continue;
            }
            const Judged judged = AskQuestion(step.fact.a, step.fact.b, first);
            first = false;
            if (judged == Judged::Quit) {
                stopped = true;
                break;
            }
            const double answered = double(moments.judgedUs - moments.posedUs) / 1e6;
            session.answer(judged == Judged::Right, answered);
            session.waited(double(nowUs() - beganUs) / 1e6 - answered);
        }
    } catch (const platform::ProgramEnded &) {
        // The goodbye came in the middle: what was answered is kept, never as finished.
        record(false);
        throw;
    }
    record(!stopped);
    if (stopped) {
        f.Frame2()->setCaption(caption);
        tell::LessonEnded(false);
        CloseChallenge();
        return;
    }
    f.lblkuku1()->setText(QString());
    f.lblkuku2()->setText(QString());
    tell::RowsLeaving();
    f.Text1()->clear();
    f.Command3()->hide();
    SpeakTimed(LessonSummaryText(session.summary()), SummaryDuration, 2);
    f.Command3()->show();
    f.Frame2()->setCaption(caption);
    f.Frame2()->hide();
    f.Frame1()->show();
    // Today's stamp is on the がんばりカード now: the card shows it.
    f.mnuCard()->trigger();
    tell::LessonEnded(true);
    SpeakTimed(QStringLiteral("がんばりカードに はんこを おしたよ！"), StampDuration, 1);
}

} // namespace tovikbas
