#include "drill/rules/factrule.h"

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

QString FactStateName(FactState state)
{
    switch (state) {
    case FactState::NotYet:
        return QStringLiteral("まだ");
    case FactState::Practising:
        return QStringLiteral("れんしゅうちゅう");
    case FactState::Again:
        return QStringLiteral("もういちど");
    case FactState::Known:
        return QStringLiteral("はなまる");
    }
    return {};
}

} // namespace tovikbas
