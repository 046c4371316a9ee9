#include "tovikbas.h"

#include "children.h"
#include "drilllisteners.h"
#include "menuchoices.h"

#include "platform/datafiles.h"
#include "platform/pacing.h"
#include "platform/programend.h"
#include "platform/random.h"
#include "platform/record/recordstore.h"
#include "platform/settingsstore.h"
#include "platform/textinput.h"
#include "windows/elements/elements.h"
#include "windows/elements/lineelement.h"
#include "windows/elements/shapeelement.h"
#include "windows/elements/uiscale.h"
#include "windows/main/demoform.h"
#include "windows/main/form1.h"

#include "windows/elements/captionpanel.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <cmath>
#include <memory>

namespace tovikbas {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Application = platform::ProgramApplication();
const QString Section = platform::ProgramSection();
constexpr qint16 DefaultSpeed = 6;
constexpr qint16 DefaultLevel = 9;
constexpr qint16 DefaultScale = 1;

DrillState g_state;
std::unique_ptr<Form1> g_form1;
std::unique_ptr<Demoform> g_demoform;
bool g_sayingGoodbye = false;
// The text behind the answer in the mailbox, for those who keep a record of it.
QString g_lastTyped;
// Not reset by Unload: the record's thread may still hold a number given before.
quint32 g_lastRun = 0;

const QString &reading(qint16 t, qint16 m)
{
    // The table has room for 0..10 in both directions; anything else is a fault.
    Q_ASSERT(t >= 0 && t <= 10 && m >= 0 && m <= 10);
    return g_state.KukuYomi[t][m];
}

// A stored value as the drills read it; one that would name a menu item that does not
// exist, or does not fit, falls back to the default, as does nothing stored.
qint16 storedValue(const QString &key, qint16 fallback, qint16 highest, MenuChoices choices)
{
    try {
        const QString stored = platform::GetSetting(Application, Section, key);
        const qint16 value = RoundToInt16(NumericPrefix(QStringLiteral("0") + stored));
        if (value == 0 || value > highest)
            return fallback;
        const int item = ItemOfValue(choices, value);
        return item >= 0 && item <= 2 ? value : fallback;
    } catch (const Overflow &) {
        return fallback;
    }
}

// On unless the store says exactly off: the voice is a help, not a choice to be lost.
qint16 storedVoice()
{
    return platform::GetSetting(Application, Section, QStringLiteral("Voice"))
                    == QLatin1String(" 0")
            ? 0
            : 1;
}

// Both windows take the size as they are made, the opening too.
void chooseStoredScale()
{
    g_state.UiScale = storedValue(QStringLiteral("UiScale"), DefaultScale, 3, ScaleChoices);
    uiscale::Choose(uiscale::Factors[size_t(ItemOfValue(ScaleChoices, g_state.UiScale))]);
}

QString signedDecimal(qint16 value)
{
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

// shownMs: how long a timed speech keeps the bubble, 0 for a held one.
void openBubble(const QString &text, qint16 pose, int shownMs)
{
    Form1 &f = form1();
    f.kukupic()->hide();
    elements::CopyPicture(f.kukupic(), f.kuku(pose));
    f.Line2()->show();
    f.Line3()->show();
    f.Line4()->show();
    f.lblkukuSerif()->show();
    f.Shape1()->show();
    f.kukupic()->show();
    f.lblkukuSerif()->setText(text);
    tell::BubbleOpened(text, Pose(pose), shownMs);
}

void closeBubble()
{
    Form1 &f = form1();
    f.kukupic()->hide();
    f.Line2()->hide();
    f.Line3()->hide();
    f.Line4()->hide();
    f.lblkukuSerif()->hide();
    f.Shape1()->hide();
    elements::CopyPicture(f.kukupic(), f.kuku(0));
    f.kukupic()->show();
    f.lblkukuSerif()->setText(QString());
    tell::BubbleClosed();
}

void waitSteps(qint16 count, int ms)
{
    for (qint16 i = 0; i < count; ++i)
        platform::Tick(ms);
}

// fromMenu: started from the menu panel, which steps aside while the rows are read.
void presentTable(qint16 n, bool fromMenu);

} // namespace

DrillState &state()
{
    return g_state;
}

Form1 &form1()
{
    if (!g_form1) {
        g_form1 = std::make_unique<Form1>();
        g_form1->Form_Load();
    }
    return *g_form1;
}

bool form1Loaded()
{
    return g_form1 != nullptr;
}

Demoform &demoform()
{
    if (!g_demoform) {
        g_demoform = std::make_unique<Demoform>();
        g_demoform->Form_Load();
    }
    return *g_demoform;
}

bool demoformLoaded()
{
    return g_demoform != nullptr;
}

void Unload()
{
    g_form1.reset();
    g_state = DrillState{};
    uiscale::Choose(1.0);
    g_sayingGoodbye = false;
    g_lastTyped.clear();
    stage().setCurrent(Drill::None);
    ForgetChildren();
}

quint32 NextRunNumber()
{
    g_state.Run = ++g_lastRun;
    return g_state.Run;
}

quint32 CurrentRunNumber()
{
    return g_state.Run;
}

void EndRun()
{
    g_state.Run = 0;
}

bool SayingGoodbye()
{
    return g_sayingGoodbye;
}

QString TableEquation(qint16 n, qint16 m, qint16 product)
{
    return QStringLiteral("%1×%2＝%3").arg(n).arg(m).arg(product);
}

QString MaskReading(const QString &reading)
{
    const qsizetype blank = reading.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return reading;
    return reading.left(blank + 1) + QStringLiteral("？");
}

void Main()
{
    chooseStoredScale();
    {
        // Loading plays the whole opening; its window goes however the showing ends.
        const auto unload = qScopeGuard([] { g_demoform.reset(); });
        demoform().show();
    }
    LoadData();
    form1().show();
    stage().setCurrent(Drill::Greeting);
    SpeakTimed(QStringLiteral("こんにちは!ぷ～ぷ～です。") + CrLf
                       + QStringLiteral("きょうもがんばって") + CrLf
                       + QStringLiteral("くくのれんしゅうをしましょう。"),
               8, 1);
    stage().setCurrent(Drill::None);
    form1().Frame1()->show();
}

void LoadData()
{
    const QString name = QStringLiteral("kukuyomi.txt");
    const QString path = platform::FindDataFile(name);
    const platform::TextLines file = platform::ReadShiftJisLines(path, 81);
    if (!file.error.isEmpty()) {
        QString where = path;
        if (!QFileInfo::exists(path))
            where = platform::DataFileCandidates(name).join(QStringLiteral(", "));
        throw StartupError{QStringLiteral("%1: %2 (%3)").arg(name, file.error, where)};
    }
    for (qint16 t = 1; t <= 9; ++t) {
        for (qint16 m = 1; m <= 9; ++m)
            g_state.KukuYomi[t][m] = file.lines[(t - 1) * 9 + (m - 1)];
    }

    g_state.AnkiSpeed = storedValue(QStringLiteral("AnkiSpeed"), DefaultSpeed, 32767, SpeedChoices);
    g_state.AnkiLevel = storedValue(QStringLiteral("AnkiLevel"), DefaultLevel, 9, LevelChoices);
    form1().spd(ItemOfValue(SpeedChoices, g_state.AnkiSpeed))->setChecked(true);
    form1().lvl(ItemOfValue(LevelChoices, g_state.AnkiLevel))->setChecked(true);
    g_state.Voice = storedVoice();
    form1().voice(ItemOfValue(VoiceChoices, g_state.Voice))->setChecked(true);
    chooseStoredScale();
    form1().showScale();
    LoadChild();
    form1().showChildren();
    // A copy that could not hand over to the one running elsewhere.
    form1().showRecordKept(!platform::RecordHeldElsewhere());
}

void StoreSettings()
{
    // Speed first, then level, then the voice, the size and the child, in one replacement
    // of the store's file.
    QList<QPair<QString, QString>> entries{
            {QStringLiteral("AnkiSpeed"), signedDecimal(g_state.AnkiSpeed)},
            {QStringLiteral("AnkiLevel"), signedDecimal(g_state.AnkiLevel)},
            {QStringLiteral("Voice"), signedDecimal(g_state.Voice)},
            {QStringLiteral("UiScale"), signedDecimal(g_state.UiScale)}};
    if (const QString child = StoredChildValue(); !child.isEmpty())
        entries.append({QStringLiteral("Child"), child});
    platform::SaveSettings(Application, Section, entries);
}

void SpeakTimed(const QString &text, qint16 duration, qint16 pose)
{
    openBubble(text, pose, duration * 500);
    const qint16 ticks = RoundToInt16(double(duration) * 10);
    waitSteps(ticks, 50);
    closeBubble();
}

void SpeakHold(const QString &text, qint16 pose)
{
    if (pose == -1)
        closeBubble();
    else
        openBubble(text, pose, 0);
}

void LearnTable(qint16 n)
{
    presentTable(n, true);
}

void PresentTable(qint16 n)
{
    presentTable(n, false);
}

namespace {

void presentTable(qint16 n, bool fromMenu)
{
    Form1 &f = form1();
    QLabel *upper = f.lblkuku1();
    QLabel *lower = f.lblkuku2();
    if (fromMenu) {
        stage().setCurrent(Drill::Presentation);
        f.Frame1()->hide();
    }
    Form1::setHeightTwips(upper, 2000);
    Form1::setHeightTwips(lower, 2000);
    tell::PresentationStarting(n);
    SpeakTimed(QStringLiteral("くく %1のだんを、").arg(n) + CrLf
                       + QStringLiteral("こえにだしておぼえよう"),
               8, 1);
    for (qint16 m = 1; m <= 8; ++m) {
        upper->hide();
        lower->hide();
        Form1::setTopTwips(upper, 0);
        upper->setText(reading(n, m) + CrLf + reading(n, m + 1));
        Form1::setTopTwips(lower, 0);
        lower->setText(TableEquation(n, m, qint16(n * m)) + CrLf
                       + TableEquation(n, m + 1, qint16((m + 1) * n)));
        upper->show();
        lower->show();
        tell::RowAtRest(n, m);
        // Read once: a speed chosen now applies from the next wait.
        waitSteps(g_state.AnkiSpeed, 500);
        tell::RowsLeaving();
        for (int top = 0; top >= -800; top -= 100) {
            Form1::setTopTwips(upper, top);
            Form1::setTopTwips(lower, top);
            platform::PumpThenSleep(50);
        }
    }
    upper->setText(reading(n, 9));
    lower->setText(TableEquation(n, 9, qint16(n * 9)));
    Form1::setTopTwips(upper, 0);
    Form1::setTopTwips(lower, 0);
    tell::RowAtRest(n, 9);
    waitSteps(g_state.AnkiSpeed, 500);
    if (fromMenu) {
        stage().setCurrent(Drill::None);
        f.Frame1()->show();
    }
    upper->setText(QString());
    lower->setText(QString());
    tell::RowsLeaving();
    SpeakTimed(QStringLiteral("おぼえたかな?"), 3, 2);
}

} // namespace

void RunChallenge()
{
    for (bool first = true;; first = false) {
        // The level is read at every draw, so a level chosen meanwhile applies now.
        const double r1 = platform::Rnd();
        const qint16 a = RoundToInt16(std::floor(r1 * double(float(g_state.AnkiLevel))) + 1);
        const double r2 = platform::Rnd();
        const qint16 b = RoundToInt16(std::floor(r2 * double(9.0f)) + 1);
        if (AskQuestion(a, b, first) == Judged::Quit)
            break;
    }
    CloseChallenge();
}

Judged AskQuestion(qint16 a, qint16 b, bool first)
{
    return stage().ask(a, b, first, DrillStage::challengeStyle()).judged;
}

void CloseChallenge()
{
    Form1 &f = form1();
    f.showMenuPanel();
    f.lblkuku1()->setText(QString());
    f.lblkuku2()->setText(QString());
    tell::RowsLeaving();
    SpeakTimed(QStringLiteral("またチャレンジしてね。"), 3, 1);
}

void SubmitAnswer(const QString &typed)
{
    // A stop the drill has not seen yet stays: an Enter pressed after it must not undo it.
    if (g_state.Answer == QuitAnswer)
        return;
    g_lastTyped = typed;
    try {
        g_state.Answer = RoundToInt16(NumericPrefix(typed));
    } catch (const Overflow &) {
        g_state.Answer = OutOfRangeAnswer;
    }
}

const QString &LastTyped()
{
    return g_lastTyped;
}

void Farewell()
{
    // The goodbye is the program's last word: the drill buttons ignore input from here on.
    g_sayingGoodbye = true;
    SpeakTimed(QStringLiteral("またね。"), 3, 2);
    StoreSettings();
    tell::ProgramEnding();
    platform::EndProgram();
}

} // namespace tovikbas
