#pragma once

#include "drill/drilllisteners.h"

#include <vector>

namespace bench {

// From a row coming to rest to its reading's first samples handed over, for each row of a
// presentation.
class RestTimes final : public tovikbas::DrillListener
{
public:
    RestTimes();
    ~RestTimes() override;
    RestTimes(const RestTimes &) = delete;
    RestTimes &operator=(const RestTimes &) = delete;

    void rowAtRest(qint16, qint16) override;
    // A row never heard counts as a miss.
    void rowsLeaving() override;
    void handedOver();

    std::vector<qint64> delaysNs;
    int missed = 0;

private:
    qint64 m_restNs = 0;
};

} // namespace bench
