#include "factrule.h"

namespace tovikbas {

FactState StateOfFact(const QList<Attempt> &newestFirst)
{
    if (newestFirst.isEmpty())
        return FactState::NotYet;
    if (!newestFirst.front().right)
        return FactState::Again;
    if (newestFirst.size() < KnownAfterRightInARow)
        return FactState::Practising;
    for (int i = 0; i < KnownAfterRightInARow; ++i) {
        const Attempt &attempt = newestFirst[i];
        if (!attempt.right || attempt.ms > KnownWithinMs)
            return FactState::Practising;
    }
    return FactState::Known;
}

} // namespace tovikbas
