#pragma once

#include <QtGlobal>

// One judged answer to a fact, as the record gives it back for the card and the rules.
namespace tovikbas {

struct Attempt
{
    bool right = false;
    qint32 ms = 0; // from the question appearing to the answer
};

// How many of a fact's latest answers the card's read gives: as many as the fact rule looks
// at, and no more, so the read stays quick on a long record.
constexpr int RecentAttemptsRead = 3;

} // namespace tovikbas
