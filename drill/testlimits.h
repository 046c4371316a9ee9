#pragma once

#include "drill/rules/testkind.h"

namespace tovikbas {

// The common limit of a kind of test, in whole seconds: what the settings store holds, or the
// default.
int LimitSeconds(TestKind kind);
// Stores a parent's choice at once; false when the store could not take it.
bool StoreLimitSeconds(TestKind kind, int seconds);

} // namespace tovikbas
