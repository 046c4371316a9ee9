#include "practiceorder.h"

#include "platform/random.h"
#include "platform/recordstore.h"

#include <algorithm>
#include <cmath>

namespace tovikbas {

std::array<FactState, 81> FactStates(const platform::RecordSummary &record)
{
    std::array<FactState, 81> states{};
    for (size_t i = 0; i < states.size(); ++i)
        states[i] = StateOfFact(record.facts[i].recent);
    return states;
}

QList<Fact> PracticeOrder(const std::array<FactState, 81> &states)
{
    QList<Fact> order;
    for (const FactState group : {FactState::Again, FactState::Practising, FactState::NotYet}) {
        QList<Fact> facts;
        for (qint16 i = 0; i < 81; ++i) {
            if (states[size_t(i)] == group)
                facts << Fact{qint16(i / 9 + 1), qint16(i % 9 + 1)};
        }
        // Fisher-Yates from the last place down: every order equally likely.
        for (qsizetype i = facts.size() - 1; i > 0; --i) {
            const auto j = qsizetype(std::floor(double(platform::Rnd()) * double(i + 1)));
            facts.swapItemsAt(i, std::clamp<qsizetype>(j, 0, i));
        }
        order << facts;
    }
    return order;
}

void AskAgainLater(QList<Fact> &left, const Fact &fact)
{
    left.insert(std::min<qsizetype>(AskedAgainAfter, left.size()), fact);
}

} // namespace tovikbas
