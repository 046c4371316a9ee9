#pragma once

#include "drill/rules/practiceorder.h"

#include "drill/rules/testkind.h"

#include <QList>
#include <QString>

namespace tovikbas {

// "3のだん あがり", "くく めいじん"; table is 0 for めいじん.
QString TestName(qint16 table, TestKind kind);

// The facts a test asks, in its order; the mixed ones shuffled with draw.
QList<Fact> TestOrder(qint16 table, TestKind kind, const Draw &draw);

// The limits, in whole seconds, chosen for a seven-year-old typing the answers.
int DefaultLimitSeconds(TestKind kind);
constexpr int LowestLimitSeconds = 5;
constexpr int HighestLimitSeconds = 900;
// The settings store's key of a limit.
QString LimitKey(TestKind kind);

// A pass this far under the limit (two thirds of it or less) earns the gold stamp.
constexpr int GoldPercent = 67;

struct TestOutcome
{
    bool passed = false;
    bool gold = false;
};
// All asked, all right, within the limit; a stopped test never passes.
TestOutcome JudgeTest(int right, int asked, int count, qint32 ms, qint32 limitMs);

// "18.4びょう", tenths cut, never rounded up past what the stopwatch showed.
QString SecondsText(qint32 ms);

} // namespace tovikbas
