#include "voiceplayer.h"

#include "replaceable.h"
#include "sound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <cstring>
#include <memory>

namespace platform {

namespace {

std::function<void()> g_handedOver;

// A clip read out to the sound system; the sink pulls from it on the GUI thread.
class ClipDevice final : public QIODevice
{
public:
    explicit ClipDevice(VoiceClipPtr clip) : m_clip(std::move(clip)) { open(QIODevice::ReadOnly); }

    qint64 bytesAvailable() const override
    {
        return m_clip->samples.size() - m_at + QIODevice::bytesAvailable();
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(m_clip->samples.size()) - m_at);
        if (count <= 0)
            return 0;
        std::memcpy(data, m_clip->samples.constData() + m_at, size_t(count));
        if (m_at == 0 && g_handedOver)
            g_handedOver();
        m_at += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    VoiceClipPtr m_clip;
    qint64 m_at = 0;
};

class SinkPlayer final : public QObject, public VoicePlayer
{
public:
    explicit SinkPlayer(QObject *parent) : QObject(parent) { }
    ~SinkPlayer() override { stop(); }

    void play(VoiceClipPtr clip) override
    {
        stop();
        if (!clip || clip->samples.isEmpty() || !HasSoundOutput())
            return;
        QAudioFormat format;
        format.setSampleRate(clip->sampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        // A fresh sink for every clip: one sink stopped and started again over and over
        // stops pulling after a few clips.
        m_sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
        m_device = std::make_unique<ClipDevice>(std::move(clip));
        m_sink->start(m_device.get());
    }

    void stop() override
    {
        if (m_sink)
            m_sink->stop();
        m_device.reset();
    }

private:
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<ClipDevice> m_device;
};

VoicePlayer *g_player = nullptr;

} // namespace

void SetVoicePlayer(VoicePlayer *player)
{
    g_player = player;
}

VoicePlayer &CurrentVoicePlayer()
{
    return RealUnlessReplaced<SinkPlayer>(g_player);
}

void OnVoiceHandedOver(std::function<void()> observer)
{
    g_handedOver = std::move(observer);
}

} // namespace platform
