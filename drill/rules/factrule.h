#pragma once

#include "drill/rules/attempt.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace tovikbas {

// How far the child has come with one fact of the tables.
enum class FactState {
    NotYet,     // まだ: never asked
    Practising, // れんしゅうちゅう: answered, but neither of the others
    Again,      // もういちど: the last answer was wrong
    Known,      // はなまる: the last answers were all right, and quick
};

// A fact is known after this many right answers in a row, each within the time: by then it
// is recalled, not worked out.
constexpr int KnownAfterRightInARow = 3;
constexpr qint32 KnownWithinMs = 5000;
static_assert(KnownAfterRightInARow <= RecentAttemptsRead,
              "the card's read gives the rule every answer it looks at");

// The state of a fact from its answers, newest first; older ones than the rule looks at
// may follow and change nothing.
FactState StateOfFact(const QList<Attempt> &newestFirst);

// The state's name as the card shows and prints it, and a screen reader reads it.
QString FactStateName(FactState state);

} // namespace tovikbas
