#pragma once

#include "drill/rules/testrule.h"

#include <QList>

class QWidget;

namespace tovikbas {

// What the card may ask of the drills in the main window, and nothing more: the card and the
// main window know each other only through this.
class DrillDoor
{
public:
    virtual ~DrillDoor() = default;

    // A drill starts only from the menu panel, like the challenge, and never in the goodbye.
    virtual bool canStartDrill() const = 0;
    // The menu panel shows: no drill is running or one has just ended.
    virtual bool atMenu() const = 0;
    // A timed test's stopwatch is running.
    virtual bool testRunning() const = 0;
    // The menu panel and the challenge panel: one shows as a drill starts or ends.
    virtual QList<QWidget *> drillPanels() const = 0;
    virtual void startPractice() = 0;
    // きょうの くく, from the menu panel like the practice.
    virtual void startLesson() = 0;
    virtual void startTest(qint16 table, TestKind kind) = 0;
};

} // namespace tovikbas
