// One lesson of the real きょうの くく for a simulated child, on the virtual clock, against a
// record file of its own: tovik_bench --lesson-protocol --record PATH --child ID --at TIME.
#include "lessonprotocol.h"

#include "drill/answerrecorder.h"
#include "drill/children.h"
#include "drill/exercises/dailylesson.h"
#include "drill/drilllisteners.h"
#include "drill/tovikbas.h"
#include "platform/wallclock.h"
#include "platform/pacing.h"
#include "platform/programend.h"
#include "platform/record/recordstore.h"
#include "platform/virtualclock.h"
#include "windows/elements/captionpanel.h"
#include "windows/main/form1.h"
#include "windows/windowsetup.h"

#include <QScopeGuard>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

const char *const Usage =
        "usage: tovik_bench --lesson-protocol --record PATH --child ID --at TIME\n"
        "  Plays one きょうの くく of the program's own on its virtual clock from TIME\n"
        "  (ISO 8601 UTC, e.g. 2026-12-21T17:00:00Z) for child ID of the record file PATH\n"
        "  (made when missing), writing every answer into it as the program does.\n"
        "  Out, a line each: 'show T' (table T presented), 'ask A B', then 'right' or\n"
        "  'wrong' after each answer, 'done ASKED RIGHT' at the end.\n"
        "  In, a line for each 'ask': 'TYPED SECONDS' (e.g. '12 3.4'): the digits typed\n"
        "  and the seconds taken. A malformed line ends it with exit status 2.\n";

void sayLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

[[noreturn]] void refuse(const QString &why)
{
    std::fprintf(stderr, "tovik_bench: %s\n", qPrintable(why));
    // Every answer handed over before is written whole; the broken one never was.
    platform::CloseRecordStore();
    std::fflush(stdout);
    std::_Exit(2);
}

// The simulated child: reads an answer for each question and types it after its seconds.
class ProtocolChild final : public tovikbas::DrillListener
{
    static constexpr qint64 CopyMs = 1500;

public:
    explicit ProtocolChild(platform::VirtualClock &clock) : m_clock(clock)
    {
        tovikbas::AddDrillListener(this);
    }
    ~ProtocolChild() override { tovikbas::RemoveDrillListener(this); }

    void presentationStarting(qint16 n) override { sayLine(QStringLiteral("show %1").arg(n)); }

    void questionPosed(qint16 a, qint16 b, bool) override
    {
        sayLine(QStringLiteral("ask %1 %2").arg(a).arg(b));
        // Read once the question waits for its answer: a listener never waits itself.
        m_clock.after(0, [this] { readAnswer(); });
    }

    void answerJudged(qint16, qint16, const QString &, qint16, bool right) override
    {
        sayLine(right ? QStringLiteral("right") : QStringLiteral("wrong"));
    }

    // The copy of the correction is no answer of the protocol's: the simulated child types
    // it as soon as she can read it.
    void copyAsked(qint16 a, qint16 b) override
    {
        m_clock.after(CopyMs, [value = a * b] { tovikbas::SubmitAnswer(QString::number(value)); });
    }

private:
    void readAnswer()
    {
        std::string raw;
        if (!std::getline(std::cin, raw))
            refuse(QStringLiteral("input ended before the answer"));
        const QString line = QString::fromStdString(raw).trimmed();
        // What the answer box takes: up to three digits, not all of them 0.
        static const QRegularExpression form(QStringLiteral("^(\\d{1,3}) +(\\d+(?:\\.\\d+)?)$"));
        const QRegularExpressionMatch match = form.match(line);
        if (!match.hasMatch() || match.captured(1).toInt() == 0)
            refuse(QStringLiteral("malformed answer line '%1' (want 'TYPED SECONDS')").arg(line));
        const double seconds = match.captured(2).toDouble();
        if (seconds > 3600)
            refuse(QStringLiteral("an answer after %1 seconds is no answer").arg(seconds));
        const QString typed = match.captured(1);
        m_clock.after(qint64(seconds * 1000.0), [typed] { tovikbas::SubmitAnswer(typed); });
    }

    platform::VirtualClock &m_clock;
};

// Standard error is the protocol's: the toolkit's notes (no window manager to raise a window
// on, and the like) stay out of it.
void onlyFaults(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "tovik_bench: %s\n", qPrintable(message));
}

} // namespace

int LessonProtocol(const QStringList &args, int argc, char *argv[])
{
    if (args.contains(QStringLiteral("--help"))) {
        std::fputs(Usage, stdout);
        return 0;
    }
    auto value = [&args](const char *option) {
        const qsizetype at = args.indexOf(QLatin1String(option));
        return at >= 0 ? args.value(at + 1) : QString();
    };
    const QString path = value("--record");
    bool childOk = false;
    const qint32 child = value("--child").toInt(&childOk);
    const QDateTime at = QDateTime::fromString(value("--at"), Qt::ISODate);
    if (path.isEmpty() || !childOk || child <= 0 || !at.isValid()) {
        std::fputs(Usage, stderr);
        return 2;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(onlyFaults);
    QApplication app(argc, argv);
    windowsetup::Prepare();

    // The record file stands where the program keeps its record; the settings are none.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QTemporaryDir data;
    const QString folder = QDir(data.path()).filePath(QStringLiteral("Mivalo"));
    QDir().mkpath(folder);
    const QString target = QFileInfo(path).absoluteFilePath();
    if (!QFile::link(target, QDir(folder).filePath(QStringLiteral("tovik.sqlite")))) {
        std::fprintf(stderr, "tovik_bench: cannot reach %s\n", qPrintable(target));
        return 1;
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    if (!QFileInfo::exists(QStringLiteral("kukuyomi.txt")))
        QDir::setCurrent(QStringLiteral(TOVIK_BENCH_DATA_DIR));

    platform::VirtualClock clock;
    platform::SetClock(&clock);
    clock.setHorizonMs(24LL * 3600 * 1000);
    const QDateTime start = at.toUTC();
    platform::SetWallClock([&clock, start] { return start.addMSecs(clock.nowMs()); });
    const auto systemClock = qScopeGuard([] { platform::SetWallClock({}); });
    tovikbas::AnswerRecorder recorder;
    tovikbas::AddDrillListener(&recorder);

    int status = 0;
    try {
        tovikbas::LoadData();
        const QList<platform::ChildRecord> &children = tovikbas::Children();
        const bool known =
                std::any_of(children.begin(), children.end(),
                            [child](const platform::ChildRecord &c) { return c.id == child; });
        if (!known || !tovikbas::ChooseChild(child)) {
            std::fprintf(stderr, "tovik_bench: the record has no child %d\n", child);
            status = 2;
        } else {
            Form1 &form = tovikbas::form1();
            form.show();
            form.Frame1()->show();
            int asked = 0;
            int right = 0;
            struct Count final : tovikbas::DrillListener
            {
                int *asked;
                int *right;
                void answerJudged(qint16, qint16, const QString &, qint16, bool ok) override
                {
                    ++*asked;
                    *right += ok;
                }
            } count;
            count.asked = &asked;
            count.right = &right;
            tovikbas::AddDrillListener(&count);
            ProtocolChild protocolChild(clock);
            form.StartLesson();
            tovikbas::RemoveDrillListener(&count);
            sayLine(QStringLiteral("done %1 %2").arg(asked).arg(right));
        }
    } catch (const tovikbas::StartupError &error) {
        std::fprintf(stderr, "tovik_bench: %s\n", qPrintable(error.message));
        status = 1;
    } catch (const platform::ProgramEnded &) {
        std::fprintf(stderr, "tovik_bench: the lesson stalled\n");
        status = 1;
    }
    tovikbas::RemoveDrillListener(&recorder);
    platform::CloseRecordStore();
    tovikbas::Unload();
    platform::SetClock(nullptr);
    return status;
}
