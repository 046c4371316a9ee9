#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Form1;
class KukuCard;
class QAction;
class QWidget;

namespace platform {
class VirtualClock;
}
namespace tovikbas {
class AnswerRecorder;
}

namespace testsupport {

// What the mascot says in the challenge and the practice, as the child reads it.
extern const QString Prompt;
extern const QString Praise;
extern const QString Correction;
extern const QString ComeBack;

// The opening's ticks add up to this; the greeting starts right after it (an action at
// exactly this time still falls in the opening's last tick).
constexpr int OpeningMs = 5870;

// A fresh start of the program inside the test process: its own settings store, record
// folder ($XDG_DATA_HOME) and working directory (holding the readings file), a virtual
// clock, no drill state. The answers are recorded as the program records them.
class FreshStart
{
public:
    explicit FreshStart(bool withReadings = true);
    ~FreshStart();

    platform::VirtualClock &clock() { return *m_clock; }
    QString workingDir() const { return m_work.path(); }
    QString settingsFile() const;
    // Where the record is kept ($XDG_DATA_HOME/Mivalo/tovik.sqlite).
    QString recordFile() const;
    tovikbas::AnswerRecorder &recorder() { return *m_recorder; }
    // The wall clock the whole program dates things by, until the end of the test; a card
    // already open reads it at its next refresh.
    void setWallClock(std::function<QDateTime()> nowUtc);
    // The wall clock from base on, moving with the virtual clock.
    void startWallClockAt(const QDateTime &base);
    void storeSetting(const QString &key, const QString &value);
    QString storedSetting(const QString &key) const;

private:
    QTemporaryDir m_settings;
    QTemporaryDir m_data;
    QTemporaryDir m_work;
    QString m_previousDir;
    std::optional<QByteArray> m_previousDataHome;
    std::unique_ptr<platform::VirtualClock> m_clock;
    std::unique_ptr<tovikbas::AnswerRecorder> m_recorder;
};

// The readings the program ships, as text; read once per process.
QStringList shippedReadings();
// The shipped reading of a × b.
QString shippedReading(int a, int b);
QString sourcePath(const QString &relative);
// The lines in Shift_JIS, each followed by lineEnd.
QByteArray shiftJis(const QStringList &lines, const QByteArray &lineEnd = "\r\n");
// Replaces the file's content; stops the whole run when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);
// Writes lines as Shift_JIS with CR LF ends.
void writeReadings(const QString &path, const QStringList &lines);

// The offscreen platform cannot grab the keyboard for popups and says so whenever a menu
// opens; that is no fault of the program's. Stays in force for the rest of the process.
void ignorePopupGrabWarnings();

// Runs part of the program; true when it ended the program on the way.
bool runUntilEnd(const std::function<void()> &part);

// What the mascot shows: the pose index, or -1 when the picture is none of the four.
int pose(const Form1 &form);
bool bubbleOpen(const Form1 &form);
QString serif(const Form1 &form);

struct Question
{
    int a = 0;
    int b = 0;
};
// The question as the child reads it off the lower strip, if one is waiting.
std::optional<Question> questionShown();

// The random draws that ask a × b at the given level; each question takes two.
std::vector<float> drawsFor(int a, int b, int level = 9);
// The challenge draws these in turn, from the first again after the last.
void askInTurn(std::vector<float> draws);

// The items of a settings submenu (Form1::lvl or Form1::spd) that carry a check mark.
QList<int> checkedItems(QAction *(Form1::*item)(int) const);

// The window as it is once the greeting is over: shown, menu panel up, mascot resting.
Form1 &atTheMenu();
// くくカード as the menu item opens it; the window system activates it at the next pump.
KukuCard &openCard();

// Clicks as the window system delivers them: to whatever of the main window is under the
// point, in its own coordinates.
void clickAt(const QPoint &at, Qt::MouseButton button = Qt::LeftButton);
QPoint centreOf(const QWidget *element);
void click(QWidget *element, Qt::MouseButton button = Qt::LeftButton);

// Typing into target: text beyond ASCII comes from the input method as one committed
// string, and '\b' is the backspace key.
void typeInto(QWidget *target, const QString &text);

// Types the answer where the keyboard focus is and presses Enter, as a child does.
void typeAnswer(const QString &text);

// The close button of the caption, as the window manager passes it on.
void requestClose();

// Runs action once the mascot starts saying something that begins with prefix.
void whenSaying(platform::VirtualClock &clock, const QString &prefix,
                const std::function<void()> &action);

// Holds a button down with the mouse at its middle for ms of the clock, then lets go.
void holdDown(platform::VirtualClock &clock, QWidget *button, int ms);

// おうちのかたへ opened as a parent opens it: its button on the card held for 3 s. True when
// the parent's page shows.
bool openParentPage(platform::VirtualClock &clock, KukuCard &card);

} // namespace testsupport
