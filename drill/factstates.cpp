#include "drill/factstates.h"

#include "platform/record/recordstore.h"

namespace tovikbas {

std::array<FactState, 81> FactStates(const platform::RecordSummary &record)
{
    std::array<FactState, 81> states{};
    for (size_t i = 0; i < states.size(); ++i)
        states[i] = StateOfFact(record.facts[i].recent);
    return states;
}

} // namespace tovikbas
