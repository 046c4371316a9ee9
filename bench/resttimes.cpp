#include "resttimes.h"

#include "benchtime.h"

#include <utility>

namespace bench {

RestTimes::RestTimes()
{
    tovikbas::AddDrillListener(this);
}

RestTimes::~RestTimes()
{
    tovikbas::RemoveDrillListener(this);
}

void RestTimes::rowAtRest(qint16, qint16)
{
    m_restNs = steadyNs();
}

void RestTimes::rowsLeaving()
{
    if (std::exchange(m_restNs, 0) > 0)
        ++missed;
}

void RestTimes::handedOver()
{
    if (m_restNs > 0)
        delaysNs.push_back(steadyNs() - std::exchange(m_restNs, 0));
}

} // namespace bench
