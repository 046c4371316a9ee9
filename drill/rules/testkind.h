#pragma once

#include <QString>

#include <array>

// The kinds of timed test: how the record spells each in the file, the name its export
// writes, and where the card's summary keeps each test's best.
namespace tovikbas {

// The school's timed tests of a table: up, down and mixed, and all 81 mixed at the end.
enum class TestKind : qint16 { Agari = 0, Sagari = 1, Barabara = 2, Meijin = 3 };

constexpr int TableKinds = 3; // あがり, さがり, バラバラ for each table
// The tests of each table, in the order a child takes them.
constexpr std::array<TestKind, TableKinds> TableTestKinds{TestKind::Agari, TestKind::Sagari,
                                                          TestKind::Barabara};
constexpr int MeijinIndex = 27;

// "あがり" and the like.
QString KindName(TestKind kind);
// How the record spells the kind ("agari"); an unknown spelling reads as nothing.
QString KindKey(TestKind kind);
bool KindFromKey(const QString &key, TestKind &kind);
// Where a test's stamp is kept: (table - 1) * 3 + kind, 27 for めいじん.
int TestIndex(qint16 table, TestKind kind);

} // namespace tovikbas
