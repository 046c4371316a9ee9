#pragma once

#include "drill/rules/testkind.h"

#include <QtGlobal>

class QString;

namespace tovikbas {

// The mascot's faces, as the bubble opens with them.
enum class Pose : qint16 { Resting = 0, Talking = 1, Delighted = 2, Troubled = 3 };

// What the drills show, told to what is added beside them (the voice, the record). Each call
// comes on the GUI thread at the moment the child sees the change and must return at once:
// a listener never waits, pumps events or throws.
class DrillListener
{
public:
    virtual ~DrillListener() = default;

    // The speech bubble opened, or its text and pose were replaced. shownMs is how long a
    // timed speech keeps it open, 0 for one held until the drill closes it.
    virtual void bubbleOpened(const QString &text, Pose pose, int shownMs);
    virtual void bubbleClosed();
    // The presentation of table n begins; its announcement opens next.
    virtual void presentationStarting(qint16 n);
    // Row m of table n stands still in the strips (m from 1 to 9).
    virtual void rowAtRest(qint16 n, qint16 m);
    // The rows standing in the strips start to scroll away, or the strips are emptied.
    virtual void rowsLeaving();
    // The question a × b is shown, its answer masked; first for the first of a run. Comes
    // before the bubble that asks for the answer opens.
    virtual void questionPosed(qint16 a, qint16 b, bool first);
    // The typed answer was judged; comes once the strips show the whole reading, before
    // the praise or the correction opens the bubble. value is what the mailbox received.
    virtual void answerJudged(qint16 a, qint16 b, const QString &typed, qint16 value, bool right);
    // After the correction of a × b the child is to type its right answer herself (a copy,
    // not an answer of the fact); comes as the answer box waits for it.
    virtual void copyAsked(qint16 a, qint16 b);
    // A timed test of table was passed (gold: well within its limit); comes as the result
    // opens the bubble. table is 0 for めいじん.
    virtual void testPassed(qint16 table, TestKind kind, bool gold);
    // きょうの くく is over and recorded; finished unless it was stopped.
    virtual void lessonEnded(bool finished);
    // The farewell is over and the program ends now.
    virtual void programEnding();
    // Another child answers from now on, or the children's names or number changed.
    virtual void childrenChanged();
};

// Listeners are told in the order they were added; the caller keeps ownership.
void AddDrillListener(DrillListener *listener);
void RemoveDrillListener(DrillListener *listener);

// Used by the drills.
namespace tell {
void BubbleOpened(const QString &text, Pose pose, int shownMs);
void BubbleClosed();
void PresentationStarting(qint16 n);
void RowAtRest(qint16 n, qint16 m);
void RowsLeaving();
void QuestionPosed(qint16 a, qint16 b, bool first);
void AnswerJudged(qint16 a, qint16 b, const QString &typed, qint16 value, bool right);
void CopyAsked(qint16 a, qint16 b);
void TestPassed(qint16 table, TestKind kind, bool gold);
void ProgramEnding();
void ChildrenChanged();
void LessonEnded(bool finished);
} // namespace tell

} // namespace tovikbas
