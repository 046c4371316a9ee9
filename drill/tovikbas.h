#pragma once

// How the waits nest: every pause is a counted loop of platform::Tick calls (or the
// scroll and flash steps, or the answer wait), and each of them keeps handling window
// events. So a click, a menu choice or a close request runs its handler inside whatever
// wait is in progress, and that handler may start waits of its own: a table started
// from the buttons during the "おぼえたかな?" speech runs inside that speech's wait, the
// challenge's buttons write Answer while RunChallenge waits for it, and the farewell
// runs inside any wait and ends the program from there by unwinding all of them.

#include "drill/numericprefix.h"
#include "drill/stage.h"

#include <QString>

class Demoform;
class Form1;

namespace tovikbas {

constexpr qint16 QuitAnswer = 9999;
// What an answer too large to hold becomes: no product is negative, so it is judged wrong.
constexpr qint16 OutOfRangeAnswer = -1;

struct DrillState
{
    qint16 AnkiSpeed = 0;
    qint16 AnkiLevel = 0;
    // 1 when the mascot reads aloud, 0 when she stays silent.
    qint16 Voice = 0;
    // The size of the windows as chosen: 1 ふつう, 2 おおきい, 3 とても おおきい. A screen
    // without room for it shows them at the largest size that fits.
    qint16 UiScale = 0;
    qint16 Answer = 0;
    // KukuYomi[t][m]: the reading of t × m, for t and m from 1 to 9.
    QString KukuYomi[11][11];
    // The timed test or lesson under way, numbered by NextRunNumber(); 0 for none. Its
    // answers carry the number to the record, which links them to it.
    quint32 Run = 0;
};

DrillState &state();

// A start-up failure a parent can act on, such as a missing readings file.
struct StartupError
{
    QString message;
};

// The main window, created and loaded on first use.
Form1 &form1();
bool form1Loaded();
// The opening window; loading it plays the whole opening.
Demoform &demoform();
bool demoformLoaded();
// Releases the windows and forgets all drill state, for the end of the program and for
// tests that start it again in the same process.
void Unload();

void Main();
void LoadData();
void SpeakTimed(const QString &text, qint16 duration, qint16 pose);
void SpeakHold(const QString &text, qint16 pose);
void LearnTable(qint16 n);
// The same presentation inside a drill: the panels stay as they are.
void PresentTable(qint16 n);
void RunChallenge();

// One question of the challenge, from showing it to the end of its praise or correction.
Judged AskQuestion(qint16 a, qint16 b, bool first);
// Back to the menu panel with the challenge's goodbye.
void CloseChallenge();

// The challenge's answer button: the typed text into the mailbox.
void SubmitAnswer(const QString &typed);
// The text behind the answer now in the mailbox.
const QString &LastTyped();
// The close request: goodbye, store the settings, end the program.
[[noreturn]] void Farewell();
// From the farewell on no drill starts.
bool SayingGoodbye();
void StoreSettings();

// The timed test or lesson under way numbers the answers given in it (DrillState::Run), one
// count for both: never 0, never the same twice in a run of the program. NextRunNumber
// starts one; EndRun ends it.
quint32 NextRunNumber();
quint32 CurrentRunNumber();
void EndRun();

// The texts the drills show.
QString TableEquation(qint16 n, qint16 m, qint16 product);
QString MaskReading(const QString &reading);

} // namespace tovikbas
