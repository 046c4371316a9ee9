#pragma once

// The one way the drills added beside the challenge (the practice, the timed tests, the
// lesson) work the main window: what runs now, the drill panel with its caption, one question
// cycle, a result said for a while. Only this and the drill procedures know the window's
// elements.

#include "drill/drilllisteners.h"

#include <QString>

#include <functional>

namespace tovikbas {

// What the main window is busy with. Greeting is the welcome at start-up, before the menu
// panel first shows.
enum class Drill { None, Greeting, Presentation, Challenge, Practice, Test, Lesson };

// How the question cycle praises a right answer.
enum class Praise {
    Flashing, // the challenge's words and five flashes of the circle
    Flash,    // one short flash, nothing said: a test's clock runs
};
// Marked: a missed answer is shown as missed in the answer box during its correction.
enum class MissMark { Plain, Marked };

struct QuestionStyle
{
    QString prompt;
    Praise praise = Praise::Flashing;
    MissMark miss = MissMark::Plain;
    QString correction;
    qint16 correctionHalfSeconds = 5;
    // The words of the challenge's praise chosen anew for each right answer, from the time
    // it took; none keeps the challenge's own.
    std::function<QString(qint64 answerUs)> praiseWords;
    // After the correction the child types the right answer herself before going on: a
    // copy, not an answer of the fact.
    bool copyAfterMiss = false;
    // Once the answer box takes the keyboard, before the wait.
    std::function<void()> posed;
    // As soon as the answer is judged, before the whole reading shows.
    std::function<void(bool right)> judged;
};

enum class Judged { Right, Wrong, Quit };

struct AskedQuestion
{
    Judged judged = Judged::Quit;
    // From the question appearing to the answer, on the program's own clock.
    qint64 answerUs = 0;
};

class DrillStage
{
public:
    Drill current() const { return m_current; }
    // For the drill procedures, which flip the panels themselves.
    void setCurrent(Drill drill) { m_current = drill; }
    // The menu panel shows: nothing runs, or a drill has just ended.
    bool atMenu() const { return m_current == Drill::None; }
    // A question is asked now or will be soon: who answers stays the same until it ends.
    bool answering() const;
    // A timed test runs: its stopwatch counts whatever anything else takes.
    bool testRunning() const { return m_current == Drill::Test; }

    // The challenge's own prompt, praise and correction.
    static QuestionStyle challengeStyle();
    // One question, from showing it to the end of its praise or correction.
    AskedQuestion ask(qint16 a, qint16 b, bool first, const QuestionStyle &style);

    // Words in the bubble for a time (half-seconds) with a pose.
    void say(const QString &text, qint16 halfSeconds, Pose pose);
    // The same for a drill's result, its answer button hidden meanwhile so that nothing is
    // pressed into it.
    void showResult(const QString &text, qint16 halfSeconds, Pose pose);

    // The answer box emptied and its button greyed, before a drill's first words.
    void clearAnswer();
    // The answer box and its button away while nothing is asked (a table read aloud).
    void showAnswerBox(bool shown);
    // How many questions a drill has left, beside the panel and for a screen reader;
    // below 0 hides it.
    void showQuestionsLeft(int left);
    // The finish button was pressed and no question has taken it yet.
    bool stopAsked() const;
    void forgetStop();
    // The strips emptied, if they show anything.
    void clearStrips();

    // A timed test's stopwatch, beside the panel.
    void showStopwatch(bool shown);
    void resetStopwatch(int count);
    void startStopwatch();
    void stopStopwatch();
    void stopwatchAnswered(bool right);
    bool stopwatchRunning() const;
    qint32 stopwatchMs() const;

    // The name plate and the menu's children as the record has them now.
    void showWhoAnswers();
    // The card comes forward, as its menu item brings it.
    void showCard();

private:
    // The answer box empty and taking the keyboard, then the wait for what is typed there;
    // ready runs just before the wait.
    void waitForAnswer(const std::function<void()> &ready);
    void copyTheAnswer(qint16 a, qint16 b);

    Drill m_current = Drill::None;
};

DrillStage &stage();

// The challenge panel in the menu panel's place with the drill's caption for as long as it
// lives; leaving it, whichever way, puts the caption back and, if the panel still shows, the
// menu panel back with the strips emptied.
class DrillScope
{
public:
    DrillScope(Drill drill, const QString &caption);
    ~DrillScope();
    DrillScope(const DrillScope &) = delete;
    DrillScope &operator=(const DrillScope &) = delete;

    void setCaption(const QString &caption);
    // The drill's end as the child sees it: the menu panel back, the strips emptied.
    void backToMenu();
    // The same with the challenge's goodbye.
    void closeWithGoodbye();

private:
    QString m_caption;
    bool m_atMenu = false;
};

} // namespace tovikbas
