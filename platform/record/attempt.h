#pragma once

#include "drill/rules/attempt.h"

namespace platform {

using tovikbas::Attempt;
using tovikbas::RecentAttemptsRead;

} // namespace platform
