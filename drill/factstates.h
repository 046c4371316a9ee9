#pragma once

#include "drill/rules/factrule.h"

#include <array>

namespace platform {
struct RecordSummary;
}

namespace tovikbas {

// The state of every fact, states[(a - 1) * 9 + (b - 1)], from what the record holds.
std::array<FactState, 81> FactStates(const platform::RecordSummary &record);

} // namespace tovikbas
