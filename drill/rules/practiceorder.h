#pragma once

#include "drill/rules/factrule.h"

#include <QList>

#include <array>
#include <functional>

namespace tovikbas {

struct Fact
{
    qint16 a = 0;
    qint16 b = 0;
    friend bool operator==(const Fact &, const Fact &) = default;
};

// A number drawn at random, from 0 up to but not including 1.
using Draw = std::function<float()>;

// Every order equally likely.
void ShuffleFacts(QList<Fact> &facts, const Draw &draw);

// The facts a practice asks, all that are not known: those to learn again first, then those
// being practised, then those never asked; each group shuffled with draw. Facts
// never asked come only from the tables up to `tables` (the challenge's level), so that a
// practice asks nothing the child's level has not reached; the others from every table.
QList<Fact> PracticeOrder(const std::array<FactState, 81> &states, int tables, const Draw &draw);
// How many facts that practice asks, without drawing any random number.
int PracticeSize(const std::array<FactState, 81> &states, int tables = 9);

// A fact answered wrong is asked again once this many others have come between, so that the
// child recalls it rather than copying the correction just shown.
constexpr int AskedAgainAfter = 3;
void AskAgainLater(QList<Fact> &left, const Fact &fact);

} // namespace tovikbas
