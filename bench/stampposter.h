#pragma once

#include <atomic>
#include <thread>

class QObject;

namespace bench {

// A second thread that posts StampEvents to the receiver at random moments while armed.
class StampPoster
{
public:
    explicit StampPoster(QObject *receiver);
    ~StampPoster();
    StampPoster(const StampPoster &) = delete;
    StampPoster &operator=(const StampPoster &) = delete;

    void arm(bool on) { m_armed = on; }

private:
    void run();

    QObject *m_receiver;
    std::atomic<bool> m_armed = false;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace bench
