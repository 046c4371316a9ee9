#include "pacingscope.h"

#include "literalclock.h"

#include "platform/pacing.h"

namespace bench {

PacingScope::PacingScope(bool literal)
{
    static LiteralClock literalClock;
    platform::SetClock(literal ? &literalClock : nullptr);
}

PacingScope::~PacingScope()
{
    platform::SetClock(nullptr);
}

} // namespace bench
