#include "voicespeaker.h"

#include "replaceable.h"
#include "voiceengine.h"
#include "voiceplayer.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <memory>

namespace platform {

namespace {

// Room for a table's readings made ahead of time, and a few more.
constexpr qsizetype CacheSize = 12;

class EngineSpeaker final : public QObject, public Speaker
{
public:
    explicit EngineSpeaker(QObject *parent) : QObject(parent) { }

    void prepare(const QString &spoken, int withinMs) override
    {
        request(key(spoken, withinMs), spoken, withinMs, false);
    }

    void say(const QString &spoken, int withinMs) override
    {
        stop();
        const QString k = key(spoken, withinMs);
        // A clip made ahead of time is said once: kept no longer, it costs no memory after.
        if (const VoiceClipPtr clip = m_cache.take(k)) {
            m_order.removeAll(k);
            CurrentVoicePlayer().play(clip);
            return;
        }
        m_waitingFor = k;
        request(k, spoken, withinMs, true);
    }

    void stop() override
    {
        m_waitingFor.clear();
        CurrentVoicePlayer().stop();
    }

private:
    static QString key(const QString &spoken, int withinMs)
    {
        return QString::number(withinMs) + QLatin1Char('|') + spoken;
    }

    void request(const QString &k, const QString &spoken, int withinMs, bool urgent)
    {
        if (m_cache.contains(k) || m_pending.contains(k))
            return;
        m_pending.insert(k);
        engine().synthesize(
                spoken, withinMs,
                [this, k](VoiceClipPtr clip) {
                    m_pending.remove(k);
                    if (!clip)
                        return;
                    if (m_waitingFor == k) {
                        m_waitingFor.clear();
                        CurrentVoicePlayer().play(clip);
                    } else {
                        remember(k, clip);
                    }
                },
                urgent);
    }

    void remember(const QString &k, const VoiceClipPtr &clip)
    {
        m_cache.insert(k, clip);
        m_order.removeAll(k);
        m_order.append(k);
        while (m_order.size() > CacheSize)
            m_cache.remove(m_order.takeFirst());
    }

    // Made on first use, after the main window is up: the voice data loads meanwhile.
    VoiceEngine &engine()
    {
        if (!m_engine)
            m_engine = std::make_unique<VoiceEngine>();
        return *m_engine;
    }

    std::unique_ptr<VoiceEngine> m_engine;
    QHash<QString, VoiceClipPtr> m_cache;
    QStringList m_order;
    QSet<QString> m_pending;
    QString m_waitingFor;
};

Speaker *g_speaker = nullptr;

} // namespace

void SetSpeaker(Speaker *speaker)
{
    g_speaker = speaker;
}

Speaker &CurrentSpeaker()
{
    return RealUnlessReplaced<EngineSpeaker>(g_speaker);
}

} // namespace platform
