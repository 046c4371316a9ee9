#include "drill/testlimits.h"

#include "drill/rules/testrule.h"

#include "platform/settingsstore.h"

#include <algorithm>

namespace tovikbas {

namespace {

const QString Application = platform::ProgramApplication();
const QString Section = platform::ProgramSection();

} // namespace

int LimitSeconds(TestKind kind)
{
    bool ok = false;
    const int stored =
            platform::GetSetting(Application, Section, LimitKey(kind)).trimmed().toInt(&ok);
    if (!ok || stored < LowestLimitSeconds || stored > HighestLimitSeconds)
        return DefaultLimitSeconds(kind);
    return stored;
}

bool StoreLimitSeconds(TestKind kind, int seconds)
{
    seconds = std::clamp(seconds, LowestLimitSeconds, HighestLimitSeconds);
    // Written like the other numbers of the store, with the blank of a positive sign.
    return platform::SaveSettings(Application, Section,
                                  {{LimitKey(kind), QLatin1Char(' ') + QString::number(seconds)}});
}

} // namespace tovikbas
