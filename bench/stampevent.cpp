/*
 * Registers the stamped event's type once, on first use from whichever thread.
 */
#include "stampevent.h"

namespace bench {

QEvent::Type StampEvent::kind()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

StampEvent::StampEvent(qint64 postedNs) : QEvent(kind()), m_postedNs(postedNs) { }

} // namespace bench
