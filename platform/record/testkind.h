#pragma once

#include "drill/rules/testkind.h"

// The record keeps the tests under the kinds the rules name.
namespace platform {

using tovikbas::KindFromKey;
using tovikbas::KindKey;
using tovikbas::KindName;
using tovikbas::MeijinIndex;
using tovikbas::TableKinds;
using tovikbas::TestIndex;
using tovikbas::TestKind;

} // namespace platform
