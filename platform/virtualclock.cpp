#include "virtualclock.h"

#include "programend.h"

#include <QCoreApplication>
#include <QtDebug>

namespace platform {

VirtualClock::VirtualClock()
{
    SetClock(this);
}

VirtualClock::~VirtualClock()
{
    SetClock(nullptr);
}

void VirtualClock::at(qint64 ms, std::function<void()> action)
{
    m_actions.emplace(ms * 1000, std::move(action));
}

void VirtualClock::after(qint64 ms, std::function<void()> action)
{
    m_actions.emplace(m_nowUs + ms * 1000, std::move(action));
}

bool VirtualClock::runNextActionUntil(qint64 deadlineUs)
{
    if (m_actions.empty() || m_actions.begin()->first > deadlineUs)
        return false;
    auto node = m_actions.extract(m_actions.begin());
    m_nowUs = std::max(m_nowUs, node.key());
    // An action stands for input: the handlers it reaches guard themselves.
    RunHandler(node.mapped());
    return true;
}

void VirtualClock::stall(const QString &why)
{
    m_stalled = true;
    qWarning("virtual clock: %s at %lld ms", qPrintable(why), m_nowUs / 1000);
    EndProgram();
}

void VirtualClock::handleEventsUntil(qint64 deadlineUs)
{
    if (deadlineUs > m_horizonUs)
        stall(QStringLiteral("wait past the horizon"));
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        ThrowIfEnded();
        if (!runNextActionUntil(deadlineUs))
            break;
        ThrowIfEnded();
    }
    m_nowUs = std::max(m_nowUs, deadlineUs);
}

void VirtualClock::handleEventsUntilDone(const std::function<bool()> &done)
{
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        ThrowIfEnded();
        if (done())
            return;
        if (!runNextActionUntil(m_horizonUs))
            stall(QStringLiteral("waiting for input that never comes"));
        ThrowIfEnded();
    }
}

void VirtualClock::advance(qint64 ms)
{
    handleEventsUntil(m_nowUs + ms * 1000);
}

} // namespace platform
