#pragma once

#include "drill/rules/practiceorder.h"

#include "platform/record/testkind.h"

#include <QList>
#include <QString>

namespace tovikbas {

// The kinds, their names and spellings are the record's, which keeps them.
using platform::KindFromKey;
using platform::KindKey;
using platform::KindName;
using platform::MeijinIndex;
using platform::TableKinds;
using platform::TestIndex;
using platform::TestKind;

// "3のだん あがり", "くく めいじん"; table is 0 for めいじん.
QString TestName(qint16 table, TestKind kind);

// The facts a test asks, in its order; the mixed ones shuffled with platform::Rnd.
QList<Fact> TestOrder(qint16 table, TestKind kind);

// The limits, in whole seconds, chosen for a seven-year-old typing the answers.
int DefaultLimitSeconds(TestKind kind);
constexpr int LowestLimitSeconds = 5;
constexpr int HighestLimitSeconds = 900;
// What the settings store holds, or the default.
int LimitSeconds(TestKind kind);
// Stores a parent's choice at once; false when the store could not take it.
bool StoreLimitSeconds(TestKind kind, int seconds);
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
