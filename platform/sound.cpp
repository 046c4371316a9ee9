#include "sound.h"

#include "datafiles.h"
#include "replaceable.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include <memory>
#include <utility>

namespace platform {

namespace {

// QSoundEffect decodes in a thread of its own and feeds the sound server from the event
// loop, which every wait of the program keeps running, so nothing here blocks for long.
class EffectPlayer final : public QObject, public SoundPlayer
{
public:
    explicit EffectPlayer(QObject *parent) : QObject(parent) { }

    void play(const QString &path) override
    {
        stop();
        // Opening the sound system takes milliseconds the first frame need not wait for:
        // the sound starts at the next pump, which every wait runs at once.
        m_pending = path;
        QMetaObject::invokeMethod(this, &EffectPlayer::startPending, Qt::QueuedConnection);
    }

    void stop() override
    {
        m_pending.clear();
        m_effect.reset();
    }

private:
    void startPending()
    {
        const QString path = std::exchange(m_pending, QString());
        if (path.isEmpty() || !HasSoundOutput())
            return;
        m_effect = std::make_unique<QSoundEffect>();
        connect(m_effect.get(), &QSoundEffect::playingChanged, this, &EffectPlayer::finished);
        m_effect->setSource(QUrl::fromLocalFile(path));
        m_effect->play();
    }

    // A sound played to its end gives back its samples and its stream to the sound server;
    // kept until the next sound, the pass's flourish stayed in memory for the rest of the run.
    void finished()
    {
        QSoundEffect *effect = m_effect.get();
        if (!effect || effect->isPlaying() || effect->status() != QSoundEffect::Ready)
            return;
        // Not from inside its own signal; and only if no other sound has taken its place.
        QMetaObject::invokeMethod(
                this,
                [this, played = QPointer<QSoundEffect>(effect)] {
                    if (played && m_effect.get() == played && !played->isPlaying())
                        m_effect.reset();
                },
                Qt::QueuedConnection);
    }

    QString m_pending;
    std::unique_ptr<QSoundEffect> m_effect;
};

SoundPlayer *g_player = nullptr;

SoundPlayer &player()
{
    return RealUnlessReplaced<EffectPlayer>(g_player);
}

} // namespace

void SetSoundPlayer(SoundPlayer *player)
{
    g_player = player;
}

bool HasSoundOutput()
{
    static const bool has = !QMediaDevices::audioOutputs().isEmpty();
    return has;
}

bool sndPlaySound(const QString &name, unsigned flags)
{
    Q_UNUSED(flags);
    const QString path = FindDataFile(name);
    if (!QFileInfo(path).isFile()) {
        player().stop();
        return false;
    }
    player().play(path);
    return true;
}

} // namespace platform
