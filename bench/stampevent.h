#pragma once

#include <QEvent>

namespace bench {

// An event that carries the moment it was posted, on the steady clock.
class StampEvent final : public QEvent
{
public:
    static QEvent::Type kind();
    explicit StampEvent(qint64 postedNs);
    qint64 postedNs() const { return m_postedNs; }

private:
    qint64 m_postedNs;
};

} // namespace bench
