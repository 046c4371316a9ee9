#include "stampposter.h"

#include "benchtime.h"
#include "stampevent.h"

#include <QCoreApplication>

#include <chrono>
#include <random>

namespace bench {

StampPoster::StampPoster(QObject *receiver) : m_receiver(receiver)
{
    m_thread = std::thread([this] { run(); });
}

StampPoster::~StampPoster()
{
    m_stop = true;
    m_thread.join();
}

void StampPoster::run()
{
    std::mt19937 random(20040401);
    // Gaps of 2..20 ms land the posts anywhere in a wait, never in step with it.
    std::uniform_int_distribution<int> gapUs(2000, 20000);
    while (!m_stop) {
        std::this_thread::sleep_for(std::chrono::microseconds(gapUs(random)));
        if (m_armed)
            QCoreApplication::postEvent(m_receiver, new StampEvent(steadyNs()));
    }
}

} // namespace bench
