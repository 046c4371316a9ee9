#pragma once

#include "practiceorder.h"

#include <QList>
#include <QString>

namespace tovikbas {

// The school's timed tests of a table: up, down and mixed, and all 81 mixed at the end.
enum class TestKind : qint16 { Agari = 0, Sagari = 1, Barabara = 2, Meijin = 3 };

constexpr int TableKinds = 3; // あがり, さがり, バラバラ for each table
constexpr int MeijinIndex = 27;

// "3のだん あがり", "くく めいじん"; table is 0 for めいじん.
QString TestName(qint16 table, TestKind kind);
// "あがり" and the like.
QString KindName(TestKind kind);
// How the record spells the kind ("agari"); an unknown spelling reads as nothing.
QString KindKey(TestKind kind);
bool KindFromKey(const QString &key, TestKind &kind);
// Where a test's stamp is kept: (table - 1) * 3 + kind, 27 for めいじん.
int TestIndex(qint16 table, TestKind kind);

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
