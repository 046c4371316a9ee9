/*
 * Runs a drill's questions in the main window: ask fills the strips, waits for the shared
 * DrillState's Answer, judges it, and returns only after the praise or correction is over, telling
 * the listeners on the way. Answer carries both the typed number and the finish button's
 * QuitAnswer, with 0 for nothing yet. A DrillScope is held around such questions: it swaps in the
 * drill panel and caption, and its destructor restores the menu unless backToMenu or
 * closeWithGoodbye has run or the program has ended.
 */
#include "drill/stage.h"

#include "drill/drilllisteners.h"
#include "drill/tovikbas.h"

#include "platform/pacing.h"
#include "platform/programend.h"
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

constexpr int ChallengeFlashes = 5;
constexpr int ChallengeFlashMs = 200;
constexpr int ShortFlashMs = 300;
// A wrong copy shows as wrong a moment before the box is emptied for another try.
constexpr int CopyMissMs = 800;
constexpr int CopyRightMs = 600;

void praise(Praise kind, const QString &words)
{
    Form1 &f = form1();
    f.Command3()->hide();
    switch (kind) {
    case Praise::Flashing:
        SpeakHold(words, qint16(Pose::Delighted));
        // Five rounds of 200 ms shown and 200 ms hidden ask for two seconds in all, and the held
        // words are cleared only after the last.
        for (int flash = 0; flash < ChallengeFlashes; ++flash) {
            f.Shape2()->show();
            platform::PumpThenSleep(ChallengeFlashMs);
            f.Shape2()->hide();
            platform::PumpThenSleep(ChallengeFlashMs);
        }
        SpeakHold(QString(), -1);
        break;
    case Praise::Flash:
        f.Shape2()->show();
        platform::PumpThenSleep(ShortFlashMs);
        f.Shape2()->hide();
        break;
    }
}

} // namespace

// Built on the first call and shared by all callers, so there is one m_current for the whole
// program.
DrillStage &stage()
{
    static DrillStage theStage;
    return theStage;
}

bool DrillStage::answering() const
{
    switch (m_current) {
    case Drill::Challenge:
    case Drill::Practice:
    case Drill::Test:
    case Drill::Lesson:
        return true;
    case Drill::None:
    case Drill::Greeting:
    case Drill::Presentation:
        break;
    }
    return false;
}

QuestionStyle DrillStage::challengeStyle()
{
    // praiseWords, posed, judged and copyAfterMiss keep their defaults, so ask praises with its
    // own words and asks for no copy after a miss.
    QuestionStyle style;
    style.prompt = QStringLiteral("キーボードで こたえてね。");
    style.praise = Praise::Flashing;
    // The number typed shows as missed during the correction, as in every other drill.
    style.miss = MissMark::Marked;
    style.correction =
            QStringLiteral("ちがうよ。") + CrLf + QStringLiteral("またあとで おぼえなおそうね。");
    style.correctionHalfSeconds = 5;
    return style;
}

AskedQuestion DrillStage::ask(qint16 a, qint16 b, bool first, const QuestionStyle &style)
{
    Form1 &f = form1();
    DrillState &s = state();
    const QString &reading = s.KukuYomi[a][b];
    f.lblkuku1()->setText(MaskReading(reading));
    f.lblkuku2()->setText(QStringLiteral("%1×%2＝ ？").arg(a).arg(b));
    tell::QuestionPosed(a, b, first);
    // The time starts before the prompt and the posed callback, so both count in answerUs; it is
    // read again before the praise or correction, whose pauses stay out.
    const qint64 posedUs = platform::CurrentClock().nowUs();
    SpeakHold(style.prompt, qint16(Pose::Resting));
    waitForAnswer(style.posed);
    // A quit leaves before anything is judged: the judged callback and AnswerJudged are skipped,
    // and the strips still hold the masked question.
    if (s.Answer == QuitAnswer)
        return {Judged::Quit, 0};

    // Kept in a local because copyTheAnswer overwrites Answer; a miss copied correctly must still
    // return Wrong.
    const bool right = a * b == s.Answer;
    if (style.judged)
        style.judged(right);
    f.lblkuku1()->setText(reading);
    f.lblkuku2()->setText(TableEquation(a, b, qint16(a * b)));
    const qint64 answerUs = platform::CurrentClock().nowUs() - posedUs;
    tell::AnswerJudged(a, b, LastTyped(), s.Answer, right);
    if (right) {
        praise(style.praise,
               style.praiseWords ? style.praiseWords(answerUs) : QStringLiteral("よくできました!"));
    } else {
        if (style.miss == MissMark::Marked)
            f.markMiss(true);
        SpeakTimed(style.correction, style.correctionHalfSeconds, qint16(Pose::Troubled));
        if (style.miss == MissMark::Marked)
            f.markMiss(false);
        f.Command3()->show();
        if (style.copyAfterMiss)
            copyTheAnswer(a, b);
    }
    // praise hides the button and leaves it hidden, so it is shown again here for the next
    // question.
    f.Command3()->show();
    return {right ? Judged::Right : Judged::Wrong, answerUs};
}

void DrillStage::waitForAnswer(const std::function<void()> &ready)
{
    Form1 &f = form1();
    DrillState &s = state();
    clearAnswer();
    f.Text1()->setFocus();
    if (ready)
        ready();
    // The wait ends on the first value that is not 0, so the number left from the question before
    // must be wiped or it would end the wait at once.
    s.Answer = 0;
    platform::WaitUntilDone([&s] { return s.Answer != 0; });
}

void DrillStage::copyTheAnswer(qint16 a, qint16 b)
{
    Form1 &f = form1();
    // This check has to come before waitForAnswer, which sets Answer back to 0 and would lose the
    // quit.
    DrillState &s = state();
    // A finish button pressed during the correction holds.
    if (s.Answer == QuitAnswer)
        return;
    // The whole equation stays in the strips to copy from; a wrong copy is simply typed again.
    SpeakHold(QStringLiteral("こたえを うって みよう。"), qint16(Pose::Talking));
    tell::CopyAsked(a, b);
    // For 3 and 4 the loop goes on until 12 or QuitAnswer arrives. Wrong copies are not passed to
    // AnswerJudged.
    for (;;) {
        waitForAnswer({});
        if (s.Answer == QuitAnswer || s.Answer == a * b)
            break;
        f.markMiss(true);
        platform::PumpThenSleep(CopyMissMs);
        f.markMiss(false);
    }
    if (s.Answer == QuitAnswer)
        return;
    SpeakHold(QStringLiteral("そう！ ") + s.KukuYomi[a][b], qint16(Pose::Delighted));
    platform::PumpThenSleep(CopyRightMs);
    SpeakHold(QString(), -1);
}

void DrillStage::say(const QString &text, qint16 halfSeconds, Pose pose)
{
    SpeakTimed(text, halfSeconds, qint16(pose));
}

void DrillStage::showResult(const QString &text, qint16 halfSeconds, Pose pose)
{
    Form1 &f = form1();
    f.Command3()->hide();
    SpeakTimed(text, halfSeconds, qint16(pose));
    f.Command3()->show();
}

void DrillStage::clearAnswer()
{
    Form1 &f = form1();
    f.Text1()->clear();
    f.Command3()->setEnabled(false);
}

void DrillStage::showAnswerBox(bool shown)
{
    Form1 &f = form1();
    f.Label2()->setVisible(shown);
    f.Text1()->setVisible(shown);
    f.Command3()->setVisible(shown);
}

void DrillStage::showQuestionsLeft(int left)
{
    form1().showQuestionsLeft(left);
}

bool DrillStage::stopAsked() const
{
    return state().Answer == QuitAnswer;
}

void DrillStage::forgetStop()
{
    state().Answer = 0;
}

void DrillStage::clearStrips()
{
    Form1 &f = form1();
    // RowsLeaving is told only when a strip had text, so a second call in a row does nothing.
    if (f.lblkuku1()->text().isEmpty() && f.lblkuku2()->text().isEmpty())
        return;
    f.lblkuku1()->setText(QString());
    f.lblkuku2()->setText(QString());
    tell::RowsLeaving();
}

void DrillStage::showStopwatch(bool shown)
{
    // Without a loaded form there is no stopwatch to show or hide, and the call does nothing.
    if (form1Loaded())
        form1().testClock()->setVisible(shown);
}

void DrillStage::resetStopwatch(int count)
{
    form1().testClock()->reset(count);
}

void DrillStage::startStopwatch()
{
    form1().testClock()->start();
}

void DrillStage::stopStopwatch()
{
    form1().testClock()->stop();
}

void DrillStage::stopwatchAnswered(bool right)
{
    form1().testClock()->answered(right);
}

bool DrillStage::stopwatchRunning() const
{
    return form1().testClock()->running();
}

qint32 DrillStage::stopwatchMs() const
{
    return form1().testClock()->elapsedMs();
}

void DrillStage::showWhoAnswers()
{
    if (form1Loaded())
        form1().showChildren();
}

void DrillStage::showCard()
{
    form1().requestCard();
}

DrillScope::DrillScope(Drill drill, const QString &caption)
{
    Form1 &f = form1();
    // The old caption must be read before the new one is set, since each way out of the scope puts
    // it back from m_caption.
    m_caption = f.Frame2()->caption();
    f.Frame2()->setCaption(caption);
    f.showDrillPanel(drill);
}

DrillScope::~DrillScope()
{
    // m_atMenu means the drill was already closed by hand; going on would show the menu panel a
    // second time, or after the goodbye.
    if (m_atMenu || !form1Loaded())
        return;
    // The goodbye is the program's last word: after it nothing of the drill moves on.
    if (platform::ProgramHasEnded()) {
        form1().Frame2()->setCaption(m_caption);
        return;
    }
    backToMenu();
}

void DrillScope::setCaption(const QString &caption)
{
    form1().Frame2()->setCaption(caption);
}

void DrillScope::backToMenu()
{
    Form1 &f = form1();
    f.Frame2()->setCaption(m_caption);
    m_atMenu = true;
    f.showMenuPanel();
    stage().clearStrips();
}

void DrillScope::closeWithGoodbye()
{
    form1().Frame2()->setCaption(m_caption);
    // Set so that the destructor leaves the window alone once the goodbye has been given.
    m_atMenu = true;
    CloseChallenge();
}

} // namespace tovikbas
