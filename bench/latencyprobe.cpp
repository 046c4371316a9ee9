/*
 * Takes a stamp event on arrival and stores its age in nanoseconds, leaving other events to
 * QObject.
 */
#include "latencyprobe.h"

#include "benchtime.h"
#include "stampevent.h"

namespace bench {

bool LatencyProbe::event(QEvent *event)
{
    if (event->type() != StampEvent::kind())
        return QObject::event(event);
    samplesNs.push_back(steadyNs() - static_cast<StampEvent *>(event)->postedNs());
    return true;
}

} // namespace bench
