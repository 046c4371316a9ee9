#include "drilllisteners.h"

#include <QList>
#include <QString>

namespace tovikbas {

void DrillListener::bubbleOpened(const QString &, Pose, int) { }
void DrillListener::bubbleClosed() { }
void DrillListener::presentationStarting(qint16) { }
void DrillListener::rowAtRest(qint16, qint16) { }
void DrillListener::rowsLeaving() { }
void DrillListener::questionPosed(qint16, qint16, bool) { }
void DrillListener::answerJudged(qint16, qint16, const QString &, qint16, bool) { }
void DrillListener::copyAsked(qint16, qint16) { }
void DrillListener::testPassed(qint16, TestKind, bool) { }
void DrillListener::programEnding() { }
void DrillListener::lessonEnded(bool) { }
void DrillListener::childrenChanged() { }

namespace {

QList<DrillListener *> &listeners()
{
    static QList<DrillListener *> all;
    return all;
}

template<typename Call>
void tellAll(Call call)
{
    // A copy: a listener may remove itself when told.
    const QList<DrillListener *> all = listeners();
    for (DrillListener *listener : all)
        call(*listener);
}

} // namespace

void AddDrillListener(DrillListener *listener)
{
    if (!listeners().contains(listener))
        listeners().append(listener);
}

void RemoveDrillListener(DrillListener *listener)
{
    listeners().removeAll(listener);
}

namespace tell {

void BubbleOpened(const QString &text, Pose pose, int shownMs)
{
    tellAll([&](DrillListener &l) { l.bubbleOpened(text, pose, shownMs); });
}

void BubbleClosed()
{
    tellAll([](DrillListener &l) { l.bubbleClosed(); });
}

void PresentationStarting(qint16 n)
{
    tellAll([=](DrillListener &l) { l.presentationStarting(n); });
}

void RowAtRest(qint16 n, qint16 m)
{
    tellAll([=](DrillListener &l) { l.rowAtRest(n, m); });
}

void RowsLeaving()
{
    tellAll([](DrillListener &l) { l.rowsLeaving(); });
}

void QuestionPosed(qint16 a, qint16 b, bool first)
{
    tellAll([=](DrillListener &l) { l.questionPosed(a, b, first); });
}

void AnswerJudged(qint16 a, qint16 b, const QString &typed, qint16 value, bool right)
{
    tellAll([&](DrillListener &l) { l.answerJudged(a, b, typed, value, right); });
}

void CopyAsked(qint16 a, qint16 b)
{
    tellAll([=](DrillListener &l) { l.copyAsked(a, b); });
}

void TestPassed(qint16 table, TestKind kind, bool gold)
{
    tellAll([=](DrillListener &l) { l.testPassed(table, kind, gold); });
}

void LessonEnded(bool finished)
{
    tellAll([finished](DrillListener &l) { l.lessonEnded(finished); });
}

void ProgramEnding()
{
    tellAll([](DrillListener &l) { l.programEnding(); });
}

void ChildrenChanged()
{
    tellAll([](DrillListener &l) { l.childrenChanged(); });
}

} // namespace tell

} // namespace tovikbas
