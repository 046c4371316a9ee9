// The real engine over every reading shipped and every text of the program: each comes out
// as sound of a plausible length and level, and fits the time its text stays shown.
#include "testsupport.h"

#include "drill/rules/spokenform.h"
#include "drill/voice.h"
#include "platform/voiceengine.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

using namespace testsupport;
using tovikbas::SpokenForm;
using tovikbas::Voice;

namespace {

struct Utterance
{
    QString name;
    QString spoken;
    int withinMs;
};

// Every utterance the voice makes, with the time it has: as long as its text stays on the
// screen (the greeting and the announcements 4 s, the other timed speeches 1.5 s).
QList<Utterance> everyUtterance()
{
    QList<Utterance> all;
    const QString greeting = QStringLiteral("こんにちは!ぷ～ぷ～です。\r\nきょうもがんばって\r\n"
                                            "くくのれんしゅうをしましょう。");
    all << Utterance{QStringLiteral("greeting"), SpokenForm(greeting), 4000};
    for (int n = 1; n <= 9; ++n) {
        const QString announcement =
                QStringLiteral("くく %1のだんを、\r\nこえにだしておぼえよう").arg(n);
        all << Utterance{QStringLiteral("announcement %1").arg(n), SpokenForm(announcement), 4000};
    }
    for (const QString &text :
         {QStringLiteral("おぼえたかな?"), QStringLiteral("またチャレンジしてね。"),
          QStringLiteral("またね。")})
        all << Utterance{text, SpokenForm(text), 1500};
    const QString prompt = QStringLiteral("キーボードで こたえてね。");
    const QString praise = QStringLiteral("よくできました!");
    const QString correction = QStringLiteral("ちがうよ。\r\nまたあとで おぼえなおそうね。");
    for (int a = 1; a <= 9; ++a) {
        for (int b = 1; b <= 9; ++b) {
            const QString reading = shippedReading(a, b);
            const QString fact = QStringLiteral("%1×%2").arg(a).arg(b);
            all << Utterance{QStringLiteral("reading ") + fact, SpokenForm(reading), Voice::RowMs}
                << Utterance{QStringLiteral("first question ") + fact,
                             Voice::QuestionUtterance(reading, prompt, true), 0}
                << Utterance{QStringLiteral("praise ") + fact,
                             Voice::JudgedUtterance(reading, praise, true), Voice::PraiseMs}
                << Utterance{QStringLiteral("correction ") + fact,
                             Voice::JudgedUtterance(reading, correction, false),
                             Voice::CorrectionMs};
        }
    }
    return all;
}

// The resident memory of this process, in kB, for the report.
QString residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    QStringList rss;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS") || line.startsWith("RssAnon") || line.startsWith("RssFile"))
            rss << QString::fromLatin1(line.simplified());
    }
    return rss.join(QStringLiteral(", "));
}

platform::VoiceClipPtr synthesised(platform::VoiceEngine &engine, const QString &spoken,
                                   int withinMs)
{
    platform::VoiceClipPtr got;
    bool done = false;
    engine.synthesize(spoken, withinMs, [&](platform::VoiceClipPtr clip) {
        got = std::move(clip);
        done = true;
    });
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return got;
}

int peakOf(const platform::VoiceClip &clip)
{
    const auto *s = reinterpret_cast<const qint16 *>(clip.samples.constData());
    int peak = 0;
    for (qsizetype i = 0; i < clip.samples.size() / 2; ++i)
        peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}

// The kana of a spoken form, each about one beat of the voice.
int beats(const QString &spoken)
{
    int count = 0;
    for (const QChar c : spoken) {
        if ((c >= u'ぁ' && c <= u'ゖ') || (c >= u'ァ' && c <= u'ヺ') || c == u'ー')
            ++count;
    }
    return count;
}

} // namespace

class VoiceSynthesisTest : public QObject
{
    Q_OBJECT

private slots:
    void everyUtteranceFits();
    void withoutVoiceData();
};

void VoiceSynthesisTest::everyUtteranceFits()
{
    const QString before = residentKb();
    QElapsedTimer loading;
    loading.start();
    platform::VoiceEngine engine;
    QStringList report;
    // The greeting is the first thing said; its wait includes loading the voice.
    synthesised(engine, SpokenForm(QStringLiteral("またね。")), 1500);
    report << QStringLiteral("first clip %1 ms after the engine was made").arg(loading.elapsed())
           << QStringLiteral("memory before the engine: ") + before
           << QStringLiteral("memory with the engine loaded: ") + residentKb();
    qint64 longestReading = 0;
    for (const Utterance &u : everyUtterance()) {
        const platform::VoiceClipPtr clip = synthesised(engine, u.spoken, u.withinMs);
        QVERIFY2(clip, qPrintable(u.name));
        const qint64 ms = clip->durationMs();
        // Somewhere between a hurried and a drawn-out beat for each kana.
        const int kana = beats(u.spoken);
        QVERIFY2(ms >= kana * 40 && ms <= kana * 200 + 300,
                 qPrintable(QStringLiteral("%1: %2 ms for %3 kana").arg(u.name).arg(ms).arg(kana)));
        const int peak = peakOf(*clip);
        QVERIFY2(peak >= 4000, qPrintable(QStringLiteral("%1: peak %2").arg(u.name).arg(peak)));
        if (u.withinMs > 0) {
            QVERIFY2(ms <= u.withinMs,
                     qPrintable(QStringLiteral("%1: %2 ms > %3 ms")
                                        .arg(u.name)
                                        .arg(ms)
                                        .arg(u.withinMs)));
        }
        if (u.name.startsWith(QLatin1String("reading"))) {
            // At the chosen rate itself, not sped up.
            QVERIFY2(clip->rate == platform::VoiceEngine::Rate, qPrintable(u.name));
            longestReading = std::max(longestReading, ms);
        }
        report << QStringLiteral("%1: %2 ms of %3, rate %4, peak %5")
                          .arg(u.name)
                          .arg(ms)
                          .arg(u.withinMs)
                          .arg(clip->rate)
                          .arg(peak);
    }
    if (qEnvironmentVariableIsSet("TOVIK_VOICE_REPORT"))
        std::fprintf(stderr, "%s\nlongest reading %lld ms\n", qPrintable(report.join(u'\n')),
                     longestReading);
}

void VoiceSynthesisTest::withoutVoiceData()
{
    // No voice data: nothing said, at once, and one line on standard error at most.
    // The library ignores a data path that does not exist; an empty data folder it takes.
    QTemporaryDir empty;
    QVERIFY(QDir(empty.path()).mkdir(QStringLiteral("espeak-ng-data")));
    qputenv("ESPEAK_DATA_PATH", QFile::encodeName(empty.path()));
    const QString errFile = QDir::temp().filePath(QStringLiteral("tovik-voice-err.txt"));
    std::fflush(stderr);
    const int saved = dup(2);
    FILE *redirected = std::freopen(qPrintable(errFile), "w", stderr);
    QVERIFY(redirected);
    QElapsedTimer took;
    took.start();
    platform::VoiceClipPtr clip;
    {
        platform::VoiceEngine engine;
        clip = synthesised(engine, QStringLiteral("さんし じゅうに"), 2000);
        clip = clip ? clip : synthesised(engine, QStringLiteral("またね。"), 1500);
    }
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    qunsetenv("ESPEAK_DATA_PATH");
    QFile err(errFile);
    QVERIFY(err.open(QIODevice::ReadOnly));
    const QByteArray said = err.readAll();
    err.remove();
    QVERIFY(!clip);
    QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
    if (qEnvironmentVariableIsSet("TOVIK_VOICE_REPORT"))
        std::fprintf(stderr, "without voice data: %s", said.constData());
    QVERIFY2(said.count('\n') <= 1, said.constData());
}

QTEST_MAIN(VoiceSynthesisTest)
#include "tst_voicesynthesis.moc"
