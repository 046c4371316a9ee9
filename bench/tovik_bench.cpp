// The in-process figures: input latency during each kind of wait, CPU used by the answer
// wait, how closely the paced procedures keep their nominal length, what the record of the
// answers costs the GUI thread, and how soon the voice follows a row. Everything runs on
// the real clock and the real event loop, once with the program's own waits and once with
// a literal pump-sleep-pump reading of them, so that each figure stands beside its baseline.
//
//   tovik_bench [--quick]               the figures (--quick: short runs, for a smoke test)
//   tovik_bench --record [--quick]      the record's figures alone
//   tovik_bench --reference-window      a bare Qt window, the start-up and memory reference
//   tovik_bench --trace opening|greeting|row|table   every wait of one procedure
//   tovik_bench --card                  the くくカード's figures alone
//   tovik_bench --voice [--quick]       the voice's figures alone
//   tovik_bench --tests [--quick]       the timed tests' figures alone
//   tovik_bench --paper [--quick]       the card's printing and the record's CSV alone
//   tovik_bench --lesson                きょうの くく's figures alone, with the peak RSS
//   tovik_bench --lesson-protocol ...   one きょうの くく for a simulated child (--help);
//                                       tovik_lessonprotocol's, handed over to it
#include "benchtime.h"
#include "cpumeter.h"
#include "figurerow.h"
#include "latencyprobe.h"
#include "lessonchild.h"
#include "pacingscope.h"
#include "paintcounter.h"
#include "recordfill.h"
#include "resttimes.h"
#include "spread.h"
#include "stampposter.h"
#include "tracingclock.h"

#include "drill/answerrecorder.h"
#include "drill/children.h"
#include "drill/drilllisteners.h"
#include "drill/exercises/dailylesson.h"
#include "drill/rules/testrule.h"
#include "drill/tovikbas.h"
#include "drill/voice.h"
#include "platform/pacing.h"
#include "platform/programend.h"
#include "platform/record/answerscsv.h"
#include "platform/record/recorddatabase.h"
#include "platform/record/recordstore.h"
#include "platform/virtualclock.h"
#include "platform/voiceplayer.h"
#include "windows/card/kukucard.h"
#include "windows/card/kukugrid.h"
#include "windows/cardkeeper.h"
#include "windows/elements/captionpanel.h"
#include "windows/elements/windowfonts.h"
#include "windows/main/demoform.h"
#include "windows/main/form1.h"
#include "windows/main/testclock.h"
#include "windows/paper/cardprinting.h"
#include "windows/windowsetup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace bench;

namespace {

// ---------------------------------------------------------------------------------------
// 1. Input latency: a second thread posts time-stamped events at random moments while the
// GUI thread waits; the handler notes how long each one took to be handled.

Spread measureLatency(LatencyProbe &probe, StampPoster &poster, const std::function<void()> &waits)
{
    QCoreApplication::processEvents();
    probe.samplesNs.clear();
    poster.arm(true);
    waits();
    poster.arm(false);
    // What was posted in the last instant is handled at once and counted.
    QCoreApplication::processEvents();
    return spread(probe.samplesNs);
}

void latencyFigures(double scale)
{
    LatencyProbe probe;
    StampPoster poster(&probe);
    const int seconds = std::max(1, int(std::lround(5 * scale)));

    struct Kind
    {
        const char *name;
        std::function<void()> waits;
    };
    const Kind kinds[] = {
            {"Tick(500)",
             [seconds] {
                 for (int i = 0; i < seconds * 2; ++i)
                     platform::Tick(500);
             }},
            {"scroll step PumpThenSleep(50)",
             [seconds] {
                 for (int i = 0; i < seconds * 20; ++i)
                     platform::PumpThenSleep(50);
             }},
            {"answer wait",
             [seconds] {
                 bool done = false;
                 QObject context;
                 QTimer::singleShot(seconds * 1000, &context, [&done] { done = true; });
                 platform::WaitUntilDone([&done] { return done; });
             }},
    };
    for (const Kind &kind : kinds) {
        const auto [program, literal] =
                bothWays([&] { return measureLatency(probe, poster, kind.waits); });
        const QString name = QStringLiteral("latency in %1").arg(QLatin1String(kind.name));
        print({name + QStringLiteral(", median (ms)"), program.medianMs, literal.medianMs});
        print({name + QStringLiteral(", p99 (ms)"), program.p99Ms, literal.p99Ms, 3,
               QStringLiteral("<= 16"), program.p99Ms <= 16});
        print({name + QStringLiteral(", max (ms)"), program.maxMs, literal.maxMs});
        note(QStringLiteral("%1 and %2 events").arg(program.count).arg(literal.count));
    }
}

// ---------------------------------------------------------------------------------------
// 2. CPU during the answer wait: the real challenge asks its question and waits; after ten
// seconds the quit button's mailbox value ends it.

CpuShare challengeWaitCpu(double seconds)
{
    Form1 &form = tovikbas::form1();
    CpuMeter meter;
    CpuShare share;
    QObject context;
    // Runs inside the challenge's first answer wait.
    QTimer::singleShot(0, &context, [&] {
        meter.start();
        QTimer::singleShot(int(seconds * 1000), &context, [&] {
            share = meter.end();
            form.Command4()->click();
        });
    });
    form.Command2()->click();
    return share;
}

void cpuFigures(double scale)
{
    const double seconds = std::max(1.0, 10 * scale);
    const auto [program, literal] = bothWays([seconds] { return challengeWaitCpu(seconds); });
    print({QStringLiteral("CPU in a %1 s answer wait (% of a core)").arg(seconds), program.percent,
           literal.percent, 3, QStringLiteral("<= 0.5"), program.percent <= 0.5});
    note(QStringLiteral("context switches: %1 in the program's wait, %2 in the baseline's")
                 .arg(program.switches)
                 .arg(literal.switches));
}

// ---------------------------------------------------------------------------------------
// 3. Timing fidelity: measured / nominal length.

bool withinFidelity(double ratio)
{
    return ratio >= 1.0 && ratio <= 1.005;
}

void fidelityRow(const QString &figure, double nominalMs, double programMs, double literalMs)
{
    const double program = programMs / nominalMs;
    print({figure, program, literalMs / nominalMs, 5, QStringLiteral("1.000-1.005"),
           withinFidelity(program)});
    note(QStringLiteral("nominal %1 ms: program %2 ms, baseline %3 ms")
                 .arg(nominalMs)
                 .arg(programMs, 0, 'f', 1)
                 .arg(literalMs, 0, 'f', 1));
}

void fidelityOfProcedure(const QString &figure, double nominalMs, const std::function<void()> &part)
{
    const auto [program, literal] = bothWays([&part] { return timedMs(part); });
    fidelityRow(figure, nominalMs, program, literal);
}

const QString Greeting = QStringLiteral("こんにちは!ぷ～ぷ～です。\r\nきょうもがんばって\r\n"
                                        "くくのれんしゅうをしましょう。");

// One row of the presentation at speed 6, as the table shows it: the two strips filled,
// six half-second ticks, then the nine scroll steps moving both labels up.
void rowStep()
{
    Form1 &form = tovikbas::form1();
    QLabel *upper = form.lblkuku1();
    QLabel *lower = form.lblkuku2();
    upper->setText(tovikbas::state().KukuYomi[3][4] + QStringLiteral("\r\n")
                   + tovikbas::state().KukuYomi[3][5]);
    lower->setText(tovikbas::TableEquation(3, 4, 12) + QStringLiteral("\r\n")
                   + tovikbas::TableEquation(3, 5, 15));
    Form1::setTopTwips(upper, 0);
    Form1::setTopTwips(lower, 0);
    for (int i = 0; i < 6; ++i)
        platform::Tick(500);
    for (int top = 0; top >= -800; top -= 100) {
        Form1::setTopTwips(upper, top);
        Form1::setTopTwips(lower, top);
        platform::PumpThenSleep(50);
    }
    upper->setText(QString());
    lower->setText(QString());
    Form1::setTopTwips(upper, 0);
    Form1::setTopTwips(lower, 0);
}

// The opening's timeline adds up to 5.87 s of ticks. Its window is made beforehand, so that
// the row times the animation alone; the whole opening, from making the window to the end
// of its load handler (the jingle's start included), follows in a note.
void openingFigures()
{
    constexpr double Nominal = 10 * 100 + 100 + 100 + 200 + 3 * 100 + 3 * 100 + 50 + 8 * 40 + 500
            + 250 + 250 + 25 * 100;
    const auto [program, literal] = bothWays([] {
        Demoform form;
        return timedMs([&form] { form.Animation(); });
    });
    fidelityRow(QStringLiteral("opening Animation(), measured / nominal"), Nominal, program,
                literal);
    PacingScope pacing(false);
    const double whole = timedMs([] {
        Demoform form;
        form.Form_Load();
    });
    note(QStringLiteral("the whole opening (window made, loaded, played): %1 ms")
                 .arg(whole, 0, 'f', 1));
}

void fidelityFigures(double scale, bool wholeTable)
{
    // The schedule's error is a constant, not a share per tick.
    for (const int count : {10, 100, 1000}) {
        if (count > 100 && scale < 1)
            continue;
        const auto [program, literal] = bothWays([count] {
            return timedMs([count] {
                for (int i = 0; i < count; ++i)
                    platform::Tick(50);
            });
        });
        fidelityRow(QStringLiteral("%1 x Tick(50), measured / nominal").arg(count), count * 50.0,
                    program, literal);
        note(QStringLiteral("excess: program %1 ms, baseline %2 ms")
                     .arg(program - count * 50.0, 0, 'f', 3)
                     .arg(literal - count * 50.0, 0, 'f', 3));
    }

    fidelityOfProcedure(QStringLiteral("greeting 80 x Tick(50), measured / nominal"), 4000,
                        [] { tovikbas::SpeakTimed(Greeting, 8, 1); });

    fidelityOfProcedure(QStringLiteral("row step at speed 6, measured / nominal"), 6 * 500 + 9 * 50,
                        rowStep);

    if (wholeTable) {
        // Announcement 4 s, eight rows of 3.45 s, the last row 3 s, the question 1.5 s.
        tovikbas::state().AnkiSpeed = 6;
        fidelityOfProcedure(QStringLiteral("table at speed 6, measured / nominal"),
                            4000 + 8 * 3450 + 3000 + 1500, [] { tovikbas::LearnTable(7); });
    }

    openingFigures();
}

// ---------------------------------------------------------------------------------------
// 4. The record: the GUI thread's time per recorded answer, told as the drills tell it, and
// the time to read what the card shows from a record of 100 000 answers.

void recordFigures(double scale)
{
    const int answers = std::max(200, int(1000 * scale));
    tovikbas::AnswerRecorder recorder;
    tovikbas::AddDrillListener(&recorder);
    platform::StartRecordStore();
    platform::ReadRecordSummary(QDate::currentDate());
    // One answer every 5 ms, each written while the next comes: far quicker than a child.
    std::vector<qint64> handedNs;
    for (int i = 0; i < answers; ++i) {
        const qint16 a = qint16(1 + i % 9);
        const qint16 b = qint16(1 + i / 9 % 9);
        tovikbas::tell::QuestionPosed(a, b, i == 0);
        platform::Tick(5);
        handedNs.push_back(timedNs([a, b] {
            tovikbas::tell::AnswerJudged(a, b, QString::number(a * b), qint16(a * b), true);
        }));
    }
    tovikbas::RemoveDrillListener(&recorder);
    // The baseline: the same transactions written on the GUI thread itself.
    platform::CloseRecordStore();
    const std::vector<qint64> directNs = directWritesNs(
            QStringLiteral("bench-direct"), answers,
            [](int i) {
                platform::AnswerRecord answer;
                answer.atUtc = QDateTime::currentDateTimeUtc();
                answer.a = qint16(1 + i % 9);
                answer.b = qint16(1 + i / 9 % 9);
                answer.typed = QString::number(answer.a * answer.b);
                answer.value = qint16(answer.a * answer.b);
                answer.right = true;
                return answer;
            },
            [](platform::RecordDatabase &direct, const platform::AnswerRecord &answer) {
                direct.add(answer);
            });
    const Spread handed = spread(handedNs);
    const Spread direct = spread(directNs);
    const QString perAnswer = QStringLiteral("GUI thread per recorded answer, ");
    print({perAnswer + QStringLiteral("median (ms)"), handed.medianMs, direct.medianMs});
    print({perAnswer + QStringLiteral("p99 (ms)"), handed.p99Ms, direct.p99Ms, 3,
           QStringLiteral("<= 2"), handed.p99Ms <= 2});
    print({perAnswer + QStringLiteral("max (ms)"), handed.maxMs, direct.maxMs});

    // The writer's own time: a burst handed over at once, drained by the next read.
    const int burst = std::max(100, int(500 * scale));
    const double burstMs = timedMs([burst] {
        for (int i = 0; i < burst; ++i) {
            platform::AnswerRecord answer;
            answer.atUtc = QDateTime::currentDateTimeUtc();
            answer.a = 3;
            answer.b = 4;
            answer.typed = QStringLiteral("12");
            answer.value = 12;
            answer.right = true;
            answer.ms = 1500;
            platform::RecordAnswer(answer);
        }
        platform::ReadRecordSummary(QDate::currentDate());
    });
    note(QStringLiteral("%1 answers at 5 ms intervals (baseline: written on the GUI thread); "
                        "the writer thread takes %2 ms per answer (one transaction, synced)")
                 .arg(answers)
                 .arg(burstMs / burst, 0, 'f', 3));

    constexpr int Total = 100000;
    fillRecord(Total);
    double coldMs = 0;
    const double openMs = timedMs([&coldMs] {
        platform::StartRecordStore();
        coldMs = timedMs([] { platform::ReadRecordSummary(QDate::currentDate()); });
    });
    std::vector<qint64> readNs;
    int asked = 0;
    for (int i = 0; i < (scale < 1 ? 5 : 21); ++i) {
        platform::RecordSummary summary;
        readNs.push_back(timedNs(
                [&summary] { summary = platform::ReadRecordSummary(QDate::currentDate()); }));
        asked = 0;
        for (const platform::FactRecord &fact : summary.facts)
            asked += fact.asked;
    }
    const Spread read = spread(readNs);
    print({QStringLiteral("read the card's summary of 100 000 answers, median (ms)"),
           read.medianMs,
           {},
           3,
           QStringLiteral("<= 100"),
           read.maxMs <= 100});
    print({QStringLiteral("read the card's summary of 100 000 answers, max (ms)"), read.maxMs, {}});
    note(QStringLiteral("%1 reads, %2 answers counted; the first read after the file was opened: "
                        "%3 ms (%4 ms with the opening)")
                 .arg(readNs.size())
                 .arg(asked)
                 .arg(coldMs, 0, 'f', 1)
                 .arg(openMs, 0, 'f', 1));
    platform::CloseRecordStore();
}

// ---------------------------------------------------------------------------------------
// 8. The voice during a presentation at はやい: from a row coming to rest to its reading's
// first samples handed to the sound server, and the input latency of the whole table with
// the voice on beside the same table silent.

void voiceFigures(double scale)
{
    const std::vector<qint16> tables =
            scale < 1 ? std::vector<qint16>{7} : std::vector<qint16>{1, 7, 9};
    LatencyProbe probe;
    StampPoster poster(&probe);
    tovikbas::state().AnkiSpeed = 4;

    tovikbas::state().Voice = 0;
    const Spread silent = measureLatency(probe, poster, [] { tovikbas::LearnTable(7); });

    tovikbas::state().Voice = 1;
    std::vector<qint64> voicedNs;
    RestTimes rests;
    {
        tovikbas::Voice voice;
        platform::OnVoiceHandedOver([&rests] { rests.handedOver(); });
        for (const qint16 n : tables) {
            measureLatency(probe, poster, [n] { tovikbas::LearnTable(n); });
            voicedNs.insert(voicedNs.end(), probe.samplesNs.begin(), probe.samplesNs.end());
        }
        platform::OnVoiceHandedOver({});
    }
    const Spread voiced = spread(voicedNs);
    const Spread delay = spread(rests.delaysNs);
    print({QStringLiteral("voice: row at rest -> first samples handed over, median (ms)"),
           delay.medianMs, std::nullopt});
    print({QStringLiteral("voice: row at rest -> first samples handed over, p99 (ms)"), delay.p99Ms,
           std::nullopt, 3, QStringLiteral("<= 50"), delay.p99Ms <= 50 && rests.missed == 0});
    note(QStringLiteral("%1 rows of %2 table(s) at はやい, max %3 ms, %4 never heard")
                 .arg(delay.count)
                 .arg(tables.size())
                 .arg(delay.maxMs, 0, 'f', 2)
                 .arg(rests.missed));
    print({QStringLiteral("latency in a presentation, voice on (baseline off), p99 (ms)"),
           voiced.p99Ms, silent.p99Ms, 3, QStringLiteral("<= 16"), voiced.p99Ms <= 16});
    note(QStringLiteral("median %1 / %2 ms, max %3 / %4 ms, %5 / %6 events")
                 .arg(voiced.medianMs, 0, 'f', 3)
                 .arg(silent.medianMs, 0, 'f', 3)
                 .arg(voiced.maxMs, 0, 'f', 3)
                 .arg(silent.maxMs, 0, 'f', 3)
                 .arg(voiced.count)
                 .arg(silent.count));
}

// Every wait of one procedure, with the pumps before it and its lateness.
int traceWaits(const QString &what)
{
    const std::function<void()> parts[] = {
            [] {
                Demoform form;
                form.Animation();
            },
            [] { tovikbas::SpeakTimed(Greeting, 8, 1); },
            rowStep,
            [] {
                tovikbas::state().AnkiSpeed = 6;
                tovikbas::LearnTable(7);
            },
    };
    const QStringList names{QStringLiteral("opening"), QStringLiteral("greeting"),
                            QStringLiteral("row"), QStringLiteral("table")};
    const qsizetype index = names.indexOf(what);
    if (index < 0) {
        std::fprintf(stderr, "tovik_bench: --trace takes one of %s\n",
                     qPrintable(names.join(QStringLiteral(", "))));
        return 2;
    }
    platform::Clock &real = platform::CurrentClock();
    TracingClock tracing(real);
    platform::SetClock(&tracing);
    const double ms = timedMs(parts[index]);
    platform::SetClock(nullptr);
    std::printf("%s: %.1f ms\n", qPrintable(what), ms);
    tovikbas::Unload();
    return 0;
}

// ---------------------------------------------------------------------------------------
// 5. The くくカード: opening it from the menu with a long record behind it, until it has
// painted; closed in between, so that each opening reads the record afresh.

// A main window made afresh and shown at the menu, as a start leaves it.
void showFreshMainWindow()
{
    tovikbas::Unload();
    tovikbas::LoadData();
    tovikbas::form1().show();
    tovikbas::form1().Frame1()->show();
}

struct Openings
{
    double firstMs = 0;
    std::vector<double> againMs;
    bool painted = true;
};

Openings openCard(int times)
{
    Form1 &form = tovikbas::form1();
    Openings found;
    auto open = [&form] {
        return timedMs([&form] {
            form.mnuCard()->trigger();
            QCoreApplication::processEvents();
        });
    };
    found.firstMs = open();
    KukuCard *card = CardKeeper::cardOf(form);
    PaintCounter count(card->grid());
    for (int i = 0; i < times; ++i) {
        card->close();
        QCoreApplication::processEvents();
        const int before = count.paints();
        found.againMs.push_back(open());
        found.painted = found.painted && count.paints() > before;
    }
    card->close();
    QCoreApplication::processEvents();
    return found;
}

void cardFigures(double scale)
{
    const int answers = 100000;
    const int times = std::max(5, int(std::lround(21 * scale)));
    // A record of its own, empty for the baseline; the next use opens it.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    platform::CloseRecordStore();

    // The baseline: the same card over an empty record. Then a new main window, so that
    // the first opening over the full record makes its card afresh.
    const Openings empty = openCard(times);
    showFreshMainWindow();
    QCoreApplication::processEvents();

    const double fillMs = timedMs([answers] { fillRecord(answers); });
    const Openings full = openCard(times);
    const double again = median(full.againMs);
    const double againMax = longest(full.againMs);
    print({QStringLiteral("open the card, first time, %1 answers (ms)").arg(answers), full.firstMs,
           empty.firstMs, 2, QStringLiteral("<= 100"), full.firstMs <= 100});
    print({QStringLiteral("open the card again, median of %1 (ms)").arg(times), again,
           median(empty.againMs), 2, QStringLiteral("<= 100"), again <= 100});
    print({QStringLiteral("open the card again, max (ms)"), againMax, longest(empty.againMs), 2,
           QStringLiteral("<= 100"), againMax <= 100});
    note(QStringLiteral("baseline: the same card over an empty record; %1 answers recorded "
                        "in %2 ms; every opening painted the grid: %3")
                 .arg(answers)
                 .arg(fillMs, 0, 'f', 0)
                 .arg(full.painted && empty.painted ? QStringLiteral("yes")
                                                    : QStringLiteral("NO")));
    platform::CloseRecordStore();

    // Brothers and sisters: as many answers dealt to four children, the card of the second.
    constexpr int Children = 4;
    QTemporaryDir family;
    qputenv("XDG_DATA_HOME", QFile::encodeName(family.path()));
    tovikbas::Unload();
    tovikbas::LoadData();
    const double familyFillMs = timedMs([answers] { fillRecord(answers, Children); });
    showFreshMainWindow();
    const qint32 second = tovikbas::Children().value(1).id;
    tovikbas::ChooseChild(second);
    QCoreApplication::processEvents();
    const Openings shared = openCard(times);
    const double sharedAgain = median(shared.againMs);
    const double sharedMax = longest(shared.againMs);
    const int own = platform::CountChildAnswers(second);
    print({QStringLiteral("open the card, %1 children, first time (ms)").arg(Children),
           shared.firstMs, empty.firstMs, 2, QStringLiteral("<= 100"), shared.firstMs <= 100});
    print({QStringLiteral("open the card, %1 children, again: median (ms)").arg(Children),
           sharedAgain, median(empty.againMs), 2, QStringLiteral("<= 100"), sharedMax <= 100});
    note(QStringLiteral("again: max %1 ms; the card of the second child, %2 of the %3 answers his "
                        "(%4 children in the record); recorded in %5 ms; every opening painted "
                        "the grid: %6")
                 .arg(sharedMax, 0, 'f', 1)
                 .arg(own)
                 .arg(answers)
                 .arg(tovikbas::Children().size())
                 .arg(familyFillMs, 0, 'f', 0)
                 .arg(shared.painted ? QStringLiteral("yes") : QStringLiteral("NO")));

    // Closed while its driver is still there, before its folder goes.
    platform::CloseRecordStore();
    qputenv("XDG_DATA_HOME", dataHome);
}

// ---------------------------------------------------------------------------------------
// 9. The timed tests: the CPU of a test's answer wait with its stopwatch running, beside the
// challenge's wait, and the GUI thread's time to record a whole test.

struct StopwatchWait
{
    CpuShare cpu;
    int paints = 0;
};

StopwatchWait testWaitCpu(double seconds)
{
    Form1 &form = tovikbas::form1();
    PaintCounter counter(form.testClock(), false);
    CpuMeter meter;
    StopwatchWait found;
    QObject context;
    // The start is said for 3 s; then the first question waits with the stopwatch running.
    QTimer::singleShot(3500, &context, [&] {
        counter.setCounting(true);
        meter.start();
        QTimer::singleShot(int(seconds * 1000), &context, [&] {
            found.cpu = meter.end();
            counter.setCounting(false);
            found.paints = counter.paints();
            form.Command4()->click();
        });
    });
    form.startTest(3, tovikbas::TestKind::Agari);
    return found;
}

void testFigures(double scale)
{
    const double seconds = std::max(2.0, 10 * scale);
    platform::StartRecordStore();
    const StopwatchWait test = testWaitCpu(seconds);
    const CpuShare challenge = challengeWaitCpu(seconds);
    print({QStringLiteral("CPU in a %1 s answer wait of a timed test (% of a core)").arg(seconds),
           test.cpu.percent, challenge.percent, 3, QStringLiteral("<= 1"), test.cpu.percent <= 1});
    note(QStringLiteral("baseline: the challenge's answer wait, no stopwatch; the stopwatch "
                        "painted %1 times (%2 a second), %3 context switches (challenge: %4)")
                 .arg(test.paints)
                 .arg(test.paints / seconds, 0, 'f', 1)
                 .arg(test.cpu.switches)
                 .arg(challenge.switches));

    // Whole tests far quicker than a child: nine answers 5 ms apart, then the test itself,
    // each written by the record's thread while the next comes.
    const int tests = std::max(40, int(200 * scale));
    tovikbas::AnswerRecorder recorder;
    tovikbas::AddDrillListener(&recorder);
    platform::ReadRecordSummary(QDate::currentDate());
    std::vector<qint64> wholeNs;
    std::vector<qint64> testRowNs;
    for (int t = 0; t < tests; ++t) {
        qint64 spent = 0;
        const qint16 a = qint16(1 + t % 9);
        for (qint16 b = 1; b <= 9; ++b) {
            tovikbas::tell::QuestionPosed(a, b, false);
            platform::Tick(5);
            spent += timedNs([a, b] {
                tovikbas::tell::AnswerJudged(a, b, QString::number(a * b), qint16(a * b), true);
            });
        }
        platform::TestRecord record;
        record.table = a;
        record.kind = tovikbas::TestKind(t % 3);
        record.ms = 15000 + t;
        record.right = record.asked = 9;
        record.finished = record.passed = true;
        record.limitMs = 30000;
        const qint64 row = timedNs([&record] { platform::RecordTest(record); });
        testRowNs.push_back(row);
        wholeNs.push_back(spent + row);
        platform::Tick(5);
    }
    tovikbas::RemoveDrillListener(&recorder);
    // The baseline: the same test row written on the GUI thread itself.
    platform::CloseRecordStore();
    const std::vector<qint64> directNs = directWritesNs(
            QStringLiteral("bench-direct-tests"), tests,
            [](int t) {
                platform::TestRecord record;
                record.table = qint16(1 + t % 9);
                record.ms = 15000;
                record.right = record.asked = 9;
                record.finished = record.passed = true;
                record.limitMs = 30000;
                return record;
            },
            [](platform::RecordDatabase &direct, const platform::TestRecord &record) {
                direct.addTest(record);
            });
    const Spread whole = spread(wholeNs);
    const Spread row = spread(testRowNs);
    const Spread direct = spread(directNs);
    const QString perTest = QStringLiteral("GUI thread per recorded test (9 answers + test), ");
    print({perTest + QStringLiteral("median (ms)"), whole.medianMs, {}});
    print({perTest + QStringLiteral("p99 (ms)"),
           whole.p99Ms,
           {},
           3,
           QStringLiteral("<= 2"),
           whole.p99Ms <= 2});
    print({perTest + QStringLiteral("max (ms)"), whole.maxMs, {}});
    print({QStringLiteral("GUI thread per test row handed over, p99 (ms)"), row.p99Ms,
           direct.p99Ms});
    note(QStringLiteral("%1 tests; baseline of the last row: the test row written on the GUI "
                        "thread itself (median %2 ms)")
                 .arg(tests)
                 .arg(direct.medianMs, 0, 'f', 3));
    platform::CloseRecordStore();
}

// ---------------------------------------------------------------------------------------

// The lesson protocol is a program of its own, a tool of the tests; the bench's option runs
// it in this same process (the kill tests kill it by its id), under the bench's name, so that
// it speaks as it always did.
int handOverToLessonProtocol(int argc, char *argv[])
{
    const char *const program = TOVIK_LESSONPROTOCOL_PATH;
    std::vector<char *> handed{argv[0], const_cast<char *>("--lesson-protocol")};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lesson-protocol") != 0)
            handed.push_back(argv[i]);
    }
    handed.push_back(nullptr);
    execv(program, handed.data());
    std::fprintf(stderr, "tovik_bench: cannot run %s: %s\n", program, std::strerror(errno));
    return 1;
}

int referenceWindow(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("tovik bench reference"));
    window.resize(609, 385);
    window.show();
    return app.exec();
}

} // namespace

// ---------------------------------------------------------------------------------------
// 6. Paper and files: the three printed pages as a PDF, and the record of 100 000 answers as
// CSV; each also while the GUI thread keeps 5 ms ticks, as a drill does, to show how late
// they come meanwhile.

// The worst tick lateness (ms) while part runs off the GUI thread; finished says when. The
// ticks taken are added to ticks.
double tickLatenessMs(const std::function<void()> &start, const std::function<bool()> &finished,
                      int *ticks = nullptr)
{
    double worst = 0;
    start();
    while (!finished()) {
        const qint64 before = steadyNs();
        platform::Tick(5);
        worst = std::max(worst, double(steadyNs() - before) / 1e6 - 5);
        if (ticks)
            ++*ticks;
    }
    return worst;
}

// The same number of ticks with nothing else going on.
double idleTickLatenessMs(int ticks)
{
    int left = std::max(ticks, 20);
    return tickLatenessMs([] {}, [&left] { return left-- == 0; });
}

void paperFigures(double scale)
{
    // A card some weeks in, with a name and test stamps: every kind of mark on the page.
    std::mt19937 random(20261220);
    std::array<tovikbas::FactState, 81> states{};
    for (auto &state : states)
        state = tovikbas::FactState(random() % 4);
    std::array<cardprinting::RowTests, 9> tests{};
    for (auto &row : tests)
        for (auto &mark : row)
            mark = cardprinting::TestMark(random() % 3);
    const cardprinting::CardPaper paper =
            cardprinting::PaperFor(states, QStringLiteral("ゆい"), tests);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("card.pdf"));
    cardprinting::PrintToPdf(pdf, paper); // fonts loaded once, as the dialog would have

    const int runs = scale < 1 ? 3 : 11;
    std::vector<qint64> pagesNs;
    std::vector<qint64> blankNs;
    for (int i = 0; i < runs; ++i) {
        pagesNs.push_back(timedNs([&] { cardprinting::PrintToPdf(pdf, paper); }));
        // The baseline: three empty pages through the same printer.
        blankNs.push_back(timedNs([&folder] {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(folder.filePath(QStringLiteral("blank.pdf")));
            QPainter painter(&printer);
            printer.newPage();
            printer.newPage();
        }));
    }
    const Spread pages = spread(pagesNs);
    const Spread blank = spread(blankNs);
    print({QStringLiteral("three printed pages to PDF, median (ms)"), pages.medianMs,
           blank.medianMs, 1});
    print({QStringLiteral("three printed pages to PDF, max (ms)"), pages.maxMs, blank.maxMs, 1,
           QStringLiteral("<= 500"), pages.maxMs <= 500});
    std::atomic<bool> printed = false;
    int printTicks = 0;
    const double printLate = tickLatenessMs(
            [&] {
                QThreadPool::globalInstance()->start([&] {
                    cardprinting::PrintToPdf(pdf, paper);
                    printed = true;
                });
            },
            [&] { return printed.load(); }, &printTicks);
    print({QStringLiteral("5 ms tick's worst lateness while printing (ms)"), printLate,
           idleTickLatenessMs(printTicks), 2});
    note(QStringLiteral("baseline: three empty pages through the same PDF printer, and as many "
                        "ticks with nothing else going on; the pages are %1 bytes")
                 .arg(QFileInfo(pdf).size()));

    constexpr int Total = 100000;
    platform::StartRecordStore();
    platform::ReadRecordSummary(QDate::currentDate());
    fillRecord(Total);
    fillTests(Total / 333);
    platform::StartRecordStore();
    platform::ReadRecordSummary(QDate::currentDate());
    auto saved = [](const QString &path) {
        bool done = false;
        qint64 rows = 0;
        QObject context;
        platform::SaveAnswersCsv(path, {}, &context, [&](bool, qint64 written, const QString &) {
            done = true;
            rows = written;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return rows;
    };
    const QString csv = folder.filePath(QStringLiteral("answers.csv"));
    std::vector<qint64> csvNs;
    std::vector<qint64> readNs;
    qint64 rows = 0;
    for (int i = 0; i < (scale < 1 ? 2 : 5); ++i) {
        csvNs.push_back(timedNs([&] { rows = saved(csv); }));
        // The baseline: the same rows read from the record and dropped.
        readNs.push_back(timedNs([] {
            std::atomic<bool> read = false;
            platform::ReadAllAnswers([](const QList<platform::ExportedAnswer> &) { return true; },
                                     [&read](bool) { read = true; });
            while (!read)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }));
    }
    const Spread written = spread(csvNs);
    const Spread read = spread(readNs);
    print({QStringLiteral("CSV of 100 000 answers, median (ms)"), written.medianMs, read.medianMs,
           1});
    print({QStringLiteral("CSV of 100 000 answers, max (ms)"), written.maxMs, read.maxMs, 1,
           QStringLiteral("<= 1000"), written.maxMs <= 1000});

    // During a save the drill goes on: its ticks, its answers handed over, the card's reads.
    bool done = false;
    std::vector<qint64> summaryNs;
    std::vector<qint64> handNs;
    QObject context;
    int csvTicks = 0;
    const double csvLate = tickLatenessMs(
            [&] {
                platform::SaveAnswersCsv(csv, {}, &context,
                                         [&](bool, qint64, const QString &) { done = true; });
            },
            [&] {
                platform::AnswerRecord answer{QDateTime::currentDateTimeUtc(),
                                              3,
                                              4,
                                              QStringLiteral("12"),
                                              12,
                                              true,
                                              1500};
                handNs.push_back(timedNs([&answer] { platform::RecordAnswer(answer); }));
                if (handNs.size() % 20 == 0)
                    summaryNs.push_back(
                            timedNs([] { platform::ReadRecordSummary(QDate::currentDate()); }));
                return done;
            },
            &csvTicks);
    print({QStringLiteral("5 ms tick's worst lateness while saving CSV (ms)"), csvLate,
           idleTickLatenessMs(csvTicks), 2});
    print({QStringLiteral("answer handed over while saving CSV, max (ms)"),
           spread(handNs).maxMs,
           {},
           3});
    print({QStringLiteral("card's read while saving CSV, max (ms)"),
           spread(summaryNs).maxMs,
           {},
           1});
    note(QStringLiteral("%1 rows, %2 bytes; baseline: the same rows read from the record alone, "
                        "and as many ticks with nothing else going on; during the save the "
                        "drill's ticks go on, and the card's reads wait for one batch at most")
                 .arg(rows)
                 .arg(QFileInfo(csv).size()));
}

// ---------------------------------------------------------------------------------------
// きょうの くく: reading a long record for the plan, and a whole lesson of the program's own
// on the virtual clock with the card open; the process's peak memory after it.

// alone: nothing else ran in this process before, so that its peak memory is the lesson's.
void lessonFigures(double scale, bool alone)
{
    constexpr int Answers = 100000;
    fillRecord(Answers);
    std::vector<double> readMs;
    std::vector<double> composeMs;
    for (int i = 0; i < std::max(3, int(10 * scale)); ++i) {
        QList<platform::HistoryAnswer> read;
        readMs.push_back(timedMs([&] { read = platform::ReadChildHistory(); }));
        QList<tovikbas::PastAnswer> history;
        history.reserve(read.size());
        for (const auto &answer : read)
            history.append({QDateTime::fromMSecsSinceEpoch(answer.atMsUtc, Qt::UTC), answer.a,
                            answer.b, answer.right, answer.ms});
        composeMs.push_back(timedMs([&] {
            tovikbas::ComposeLesson(history, QDateTime::currentDateTime(), 5, quint32(i));
        }));
    }
    print({QStringLiteral("lesson: read 100 000 answers of the child (ms, median)"), median(readMs),
           std::nullopt, 1, QStringLiteral("<= 1000"), median(readMs) <= 1000});
    print({QStringLiteral("lesson: compose the plan from them (ms, median)"), median(composeMs),
           std::nullopt, 1, QStringLiteral("<= 50"), median(composeMs) <= 50});

    platform::VirtualClock clock;
    platform::SetClock(&clock);
    LessonChild child(clock);
    tovikbas::form1().mnuCard()->trigger();
    const double wallMs = timedMs([] { tovikbas::form1().startLesson(); });
    platform::SetClock(nullptr);
    note(QStringLiteral("a whole lesson of %1 questions, %2 s on the virtual clock, took %3 s")
                 .arg(child.asked)
                 .arg(clock.nowMs() / 1000.0, 0, 'f', 1)
                 .arg(wallMs / 1000.0, 0, 'f', 2));
    if (!alone) {
        note(QStringLiteral(
                "peak RSS of the lesson: tovik_bench --lesson, in a process of its own"));
        return;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMb = usage.ru_maxrss / 1024.0;
    print({QStringLiteral("peak RSS of a run with a lesson and the card (MB)"), peakMb,
           std::nullopt, 1, QStringLiteral("<= 50"), peakMb <= 50});
}

int main(int argc, char *argv[])
{
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    if (args.contains(QStringLiteral("--reference-window")))
        return referenceWindow(argc, argv);
    if (args.contains(QStringLiteral("--lesson-protocol")))
        return handOverToLessonProtocol(argc, argv);
    const qsizetype traceAt = args.indexOf(QStringLiteral("--trace"));
    const QString trace = traceAt >= 0 ? args.value(traceAt + 1, QStringLiteral("?")) : QString();
    const bool quick = args.contains(QStringLiteral("--quick"));
    const double scale = quick ? 0.2 : 1.0;

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    windowsetup::Prepare();

    // The settings and the record never touch the user's own.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QTemporaryDir record;
    qputenv("XDG_DATA_HOME", QFile::encodeName(record.path()));
    // The readings are found in the working directory, as the program finds them; without
    // them there the build's copy stands in, and loading says where it looked.
    if (!QFileInfo::exists(QStringLiteral("kukuyomi.txt")))
        QDir::setCurrent(QStringLiteral(TOVIK_BENCH_DATA_DIR));

    // On every way out: the record's thread closes its connection while Qt's SQL globals
    // still exist, as the program's own end does; left to the static's destructor it would
    // crash after them (a trace's exit did).
    struct Closing
    {
        ~Closing()
        {
            platform::CloseRecordStore();
            tovikbas::Unload();
        }
    } closing;
    try {
        tovikbas::LoadData();
        tovikbas::form1().show();
        tovikbas::form1().Frame1()->show();
        // The window's first paints and font loads go before any measurement.
        platform::Tick(300);

        if (!trace.isEmpty())
            return traceWaits(trace);
        printHeader();
        const bool recordOnly = args.contains(QStringLiteral("--record"));
        const bool cardOnly = args.contains(QStringLiteral("--card"));
        const bool voiceOnly = args.contains(QStringLiteral("--voice"));
        const bool testsOnly = args.contains(QStringLiteral("--tests"));
        const bool paperOnly = args.contains(QStringLiteral("--paper"));
        const bool lessonOnly = args.contains(QStringLiteral("--lesson"));
        const bool all =
                !recordOnly && !cardOnly && !voiceOnly && !testsOnly && !paperOnly && !lessonOnly;
        if (all) {
            latencyFigures(scale);
            cpuFigures(scale);
            fidelityFigures(scale, !quick);
        }
        if (all || recordOnly)
            recordFigures(scale);
        if (all || cardOnly)
            cardFigures(scale);
        if (all || voiceOnly)
            voiceFigures(scale);
        if (all || testsOnly)
            testFigures(scale);
        if (all || paperOnly)
            paperFigures(scale);
        if (all || lessonOnly)
            lessonFigures(scale, !all);
    } catch (const tovikbas::StartupError &error) {
        std::fprintf(stderr, "tovik_bench: %s\n", qPrintable(error.message));
        return 1;
    } catch (const platform::ProgramEnded &) {
        std::fprintf(stderr, "tovik_bench: the program ended during a measurement\n");
        return 1;
    }
    return 0;
}
