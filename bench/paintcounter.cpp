#include "paintcounter.h"

#include <QEvent>

namespace bench {

PaintCounter::PaintCounter(QObject *watched, bool counting)
    : m_watched(watched), m_counting(counting)
{
    watched->installEventFilter(this);
}

PaintCounter::~PaintCounter()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
}

bool PaintCounter::eventFilter(QObject *watched, QEvent *event)
{
    if (m_counting && event->type() == QEvent::Paint)
        ++m_paints;
    return QObject::eventFilter(watched, event);
}

} // namespace bench
