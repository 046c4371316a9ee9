#include "voiceengine.h"

#include <QLibrary>
#include <QMetaObject>

#include <espeak-ng/espeak_ng.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace platform {

namespace {

// Below this a sample is the engine's own near-silence, not voice.
constexpr int SilenceLevel = 64;
// Kept after the last loud sample, so the voice's last sound dies away.
constexpr int TailMs = 30;

// The samples of the utterance being synthesised; only the engine's thread touches it.
QByteArray *g_collecting = nullptr;

// The library is opened by the engine's thread, not linked: its five libraries (the sound
// ones among them) would otherwise load before the opening's first frame, and without it
// the program still runs, only silent.
struct Espeak
{
    decltype(&espeak_ng_InitializePath) InitializePath = nullptr;
    decltype(&espeak_ng_Initialize) Initialize = nullptr;
    decltype(&espeak_ng_ClearErrorContext) ClearErrorContext = nullptr;
    decltype(&espeak_ng_GetStatusCodeMessage) GetStatusCodeMessage = nullptr;
    decltype(&espeak_ng_InitializeOutput) InitializeOutput = nullptr;
    decltype(&espeak_SetSynthCallback) SetSynthCallback = nullptr;
    decltype(&espeak_ng_SetVoiceByName) SetVoiceByName = nullptr;
    decltype(&espeak_ng_SetParameter) SetParameter = nullptr;
    decltype(&espeak_ng_GetSampleRate) GetSampleRate = nullptr;
    decltype(&espeak_ng_Synthesize) Synthesize = nullptr;
    decltype(&espeak_ng_Terminate) Terminate = nullptr;

    bool open()
    {
        QLibrary library(QStringLiteral("espeak-ng"), 1);
        if (!library.load()) {
            std::fprintf(stderr, "tovik: the mascot stays silent: %s\n",
                         qPrintable(library.errorString()));
            return false;
        }
        auto resolve = [&library](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                    library.resolve(name));
            return function != nullptr;
        };
        const bool all = resolve(InitializePath, "espeak_ng_InitializePath")
                && resolve(Initialize, "espeak_ng_Initialize")
                && resolve(ClearErrorContext, "espeak_ng_ClearErrorContext")
                && resolve(GetStatusCodeMessage, "espeak_ng_GetStatusCodeMessage")
                && resolve(InitializeOutput, "espeak_ng_InitializeOutput")
                && resolve(SetSynthCallback, "espeak_SetSynthCallback")
                && resolve(SetVoiceByName, "espeak_ng_SetVoiceByName")
                && resolve(SetParameter, "espeak_ng_SetParameter")
                && resolve(GetSampleRate, "espeak_ng_GetSampleRate")
                && resolve(Synthesize, "espeak_ng_Synthesize")
                && resolve(Terminate, "espeak_ng_Terminate");
        if (!all)
            std::fprintf(stderr, "tovik: the mascot stays silent: %s\n",
                         qPrintable(library.errorString()));
        // Stays loaded for the rest of the process; unloading it buys nothing.
        return all;
    }
};

Espeak g_espeak;

int collect(short *wav, int count, espeak_EVENT *)
{
    if (wav && count > 0 && g_collecting)
        g_collecting->append(reinterpret_cast<const char *>(wav), qsizetype(count) * 2);
    return 0;
}

bool report(espeak_ng_STATUS status, const char *what)
{
    if (status == ENS_OK)
        return true;
    char message[256] = {};
    g_espeak.GetStatusCodeMessage(status, message, sizeof message);
    std::fprintf(stderr, "tovik: the mascot stays silent: %s: %s\n", what, message);
    return false;
}

// Loads the library and the Japanese voice; false, with one line said, when it cannot.
bool loadVoice(int &sampleRate)
{
    if (!g_espeak.open())
        return false;
    g_espeak.InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    const espeak_ng_STATUS status = g_espeak.Initialize(&context);
    g_espeak.ClearErrorContext(&context);
    if (!report(status, "eSpeak NG"))
        return false;
    if (!report(g_espeak.InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr), "eSpeak NG"))
        return false;
    g_espeak.SetSynthCallback(collect);
    if (!report(g_espeak.SetVoiceByName("ja"), "the Japanese voice"))
        return false;
    g_espeak.SetParameter(espeakPITCH, VoiceEngine::Pitch, 0);
    sampleRate = g_espeak.GetSampleRate();
    return sampleRate > 0;
}

QByteArray synthesise(const QByteArray &utf8, int rate)
{
    QByteArray samples;
    g_collecting = &samples;
    g_espeak.SetParameter(espeakRATE, rate, 0);
    const espeak_ng_STATUS status =
            g_espeak.Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                espeakCHARS_UTF8, nullptr, nullptr);
    g_collecting = nullptr;
    if (status != ENS_OK)
        return {};
    return samples;
}

// The loud part: the voice starts at once when played, and ends when it is over.
QByteArray trimmed(const QByteArray &samples, int sampleRate)
{
    const auto *s = reinterpret_cast<const qint16 *>(samples.constData());
    const qsizetype count = samples.size() / 2;
    qsizetype first = 0;
    while (first < count && std::abs(s[first]) < SilenceLevel)
        ++first;
    qsizetype last = count;
    while (last > first && std::abs(s[last - 1]) < SilenceLevel)
        --last;
    if (first == last)
        return {};
    last = std::min(count, last + qsizetype(sampleRate) * TailMs / 1000);
    return samples.mid(first * 2, (last - first) * 2);
}

} // namespace

qint64 VoiceClip::durationMs() const
{
    return sampleRate > 0 ? qint64(samples.size() / 2) * 1000 / sampleRate : 0;
}

VoiceEngine::VoiceEngine(QObject *parent) : QObject(parent), m_thread([this] { run(); }) { }

VoiceEngine::~VoiceEngine()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quitting = true;
        m_jobs.clear();
    }
    m_wake.notify_one();
    m_thread.join();
}

void VoiceEngine::synthesize(const QString &text, int withinMs, Done done, bool urgent)
{
    {
        const std::lock_guard lock(m_mutex);
        Job job{text, withinMs, std::move(done)};
        if (urgent)
            m_jobs.push_front(std::move(job));
        else
            m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

bool VoiceEngine::idle()
{
    const std::lock_guard lock(m_mutex);
    return m_jobs.empty();
}

void VoiceEngine::run()
{
    int sampleRate = 0;
    const bool loaded = loadVoice(sampleRate);
    malloc_trim(0);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quitting || !m_jobs.empty(); });
            if (m_quitting)
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        VoiceClipPtr clip;
        if (loaded) {
            auto made = std::make_shared<VoiceClip>();
            made->sampleRate = sampleRate;
            const QByteArray utf8 = job.text.toUtf8();
            // The length is not quite proportional to the rate (pauses shrink less), so
            // the rate is raised again while the utterance is still too long.
            int rate = Rate;
            for (int attempt = 0;; ++attempt) {
                made->samples = trimmed(synthesise(utf8, rate), sampleRate);
                made->rate = rate;
                const qint64 length = made->durationMs();
                if (job.withinMs <= 0 || length <= job.withinMs || rate >= FastestRate
                    || attempt == 4)
                    break;
                rate = std::min(FastestRate,
                                int(std::ceil(rate * double(length) / (job.withinMs * 0.97))));
            }
            if (!made->samples.isEmpty())
                clip = std::move(made);
        }
        QMetaObject::invokeMethod(
                this, [done = std::move(job.done), clip] { done(clip); }, Qt::QueuedConnection);
        // The synthesis leaves its working memory free in this thread's own heap; handed
        // back once the queue is empty, it does not stay in the program's footprint.
        if (idle())
            malloc_trim(0);
    }
    if (loaded)
        g_espeak.Terminate();
}

} // namespace platform
