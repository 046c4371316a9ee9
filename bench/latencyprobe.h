#pragma once

#include <QObject>

#include <vector>

namespace bench {

// Notes how long each StampEvent took from being posted to being handled.
class LatencyProbe final : public QObject
{
public:
    std::vector<qint64> samplesNs;

protected:
    bool event(QEvent *event) override;
};

} // namespace bench
