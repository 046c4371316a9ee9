#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// One utterance as sound: signed 16-bit mono samples, without the silence around it.
struct VoiceClip
{
    QByteArray samples;
    int sampleRate = 0;
    // The speaking rate it came out at, in the engine's words per minute.
    int rate = 0;

    qint64 durationMs() const;
};
using VoiceClipPtr = std::shared_ptr<const VoiceClip>;

// eSpeak NG's Japanese voice, synthesising into memory on a thread of its own: the
// library keeps global state and must only ever be used from one thread. It loads on that
// thread when the engine is made, so whoever makes it never waits for the voice data.
class VoiceEngine final : public QObject
{
public:
    // A little slower than the engine's 175 and well above its middle pitch: unhurried
    // and bright, and still every shipped reading fits the shortest still time.
    static constexpr int Rate = 165;
    static constexpr int Pitch = 70;
    // Beyond this the voice turns into a gabble.
    static constexpr int FastestRate = 400;

    explicit VoiceEngine(QObject *parent = nullptr);
    ~VoiceEngine() override;

    using Done = std::function<void(VoiceClipPtr)>;
    // Synthesises the text at Rate, faster when that would last longer than withinMs
    // (0: any length). done runs on this object's thread with the clip, or with nullptr
    // when there is no voice. Urgent requests go before the ones queued ahead of time.
    void synthesize(const QString &text, int withinMs, Done done, bool urgent = false);

private:
    struct Job
    {
        QString text;
        int withinMs;
        Done done;
    };

    void run();
    bool idle();
    VoiceClipPtr fitted(const Job &job);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_quitting = false;
    std::thread m_thread;
};

} // namespace platform
