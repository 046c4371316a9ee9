// One lesson of the real きょうの くく for a simulated child, on the virtual clock, against a
// record file of its own: tovik_lessonprotocol --record PATH --child ID --at TIME.
#include "lessonprotocol.h"

#include "protocolchild.h"
#include "protocolmessages.h"
#include "scratchfolder.h"

#include "drill/answerrecorder.h"
#include "drill/children.h"
#include "drill/drilllisteners.h"
#include "drill/exercises/dailylesson.h"
#include "drill/tovikbas.h"
#include "platform/pacing.h"
#include "platform/programend.h"
#include "platform/record/recordfile.h"
#include "platform/record/recordstore.h"
#include "platform/virtualclock.h"
#include "platform/wallclock.h"
#include "windows/elements/captionpanel.h"
#include "windows/main/form1.h"
#include "windows/windowsetup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// How it was called: the bench hands over with --lesson-protocol first.
const QString BenchOption = QStringLiteral("--lesson-protocol");

// The bench's usage as it always was, under the name it was called by.
const char *const Usage =
        "usage: %1 --record PATH --child ID --at TIME\n"
        "  Plays one きょうの くく of the program's own on its virtual clock from TIME\n"
        "  (ISO 8601 UTC, e.g. 2026-12-21T17:00:00Z) for child ID of the record file PATH\n"
        "  (made when missing), writing every answer into it as the program does.\n"
        "  Out, a line each: 'show T' (table T presented), 'ask A B', then 'right' or\n"
        "  'wrong' after each answer, 'done ASKED RIGHT' at the end.\n"
        "  In, a line for each 'ask': 'TYPED SECONDS' (e.g. '12 3.4'): the digits typed\n"
        "  and the seconds taken. A malformed line ends it with exit status 2.\n";

QString usage(const QString &called)
{
    return QString::fromUtf8(Usage).arg(called);
}

// Standard error is the protocol's: the toolkit's notes (no window manager to raise a window
// on, and the like) stay out of it.
void onlyFaults(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        lessonprotocol::Complain(message);
}

using lessonprotocol::ExitStatus;

// The file the run was given, taken as the program takes its own: one that is not a current
// record of ours (a newer tovik's, another program's, a damaged one) is set aside beside it
// and a new one begins there, with what could still be read of a damaged one. The record's
// own lines on standard error say what was done.
ExitStatus takeRecord(const QString &path)
{
    const QFileInfo file(path);
    if (file.isDir()) {
        lessonprotocol::Complain(QStringLiteral("%1 is a folder, not a record file").arg(path));
        return ExitStatus::Refused;
    }
    if (!file.absoluteDir().exists()) {
        lessonprotocol::Complain(QStringLiteral("there is no folder %1 for the record file %2")
                                         .arg(file.absolutePath(), file.fileName()));
        return ExitStatus::Refused;
    }
    platform::RecordFile record(
            QStringLiteral("lessonprotocol-take"),
            [](const QSqlDatabase &, QSqlError &) { return true; }, [] {});
    if (!record.openFile(file.absoluteFilePath())) {
        lessonprotocol::Complain(QStringLiteral("cannot keep the lesson in %1").arg(path));
        return ExitStatus::Failed;
    }
    record.close();
    return ExitStatus::Done;
}

struct Arguments
{
    QString record;
    qint32 child = 0;
    QDateTime at;
};

std::optional<Arguments> parse(const QStringList &args)
{
    auto value = [&args](const char *option) {
        const qsizetype at = args.indexOf(QLatin1String(option));
        return at >= 0 ? args.value(at + 1) : QString();
    };
    Arguments parsed;
    parsed.record = value("--record");
    bool childOk = false;
    parsed.child = value("--child").toInt(&childOk);
    parsed.at = QDateTime::fromString(value("--at"), Qt::ISODate);
    if (parsed.record.isEmpty() || !childOk || parsed.child <= 0 || !parsed.at.isValid())
        return std::nullopt;
    return parsed;
}

} // namespace

int RunLessonProtocol(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    lessonprotocol::SetProgramName(argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName()
                                            : QString());
    QString called = lessonprotocol::ProgramName();
    if (args.value(0) == BenchOption)
        called += QLatin1Char(' ') + BenchOption;
    if (args.contains(QStringLiteral("--help"))) {
        std::fputs(qPrintable(usage(called)), stdout);
        return 0;
    }
    const std::optional<Arguments> given = parse(args);
    if (!given) {
        std::fputs(qPrintable(usage(called)), stderr);
        return int(ExitStatus::Refused);
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(onlyFaults);
    QApplication app(argc, argv);
    windowsetup::Prepare();

    if (const ExitStatus taken = takeRecord(given->record); taken != ExitStatus::Done)
        return int(taken);

    // The record file stands where the program keeps its record; the settings are none.
    ScratchFolder scratch;
    if (!scratch.isValid()) {
        lessonprotocol::Complain(
                QStringLiteral("cannot make a folder in %1").arg(QDir::tempPath()));
        return int(ExitStatus::Failed);
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       scratch.made(QStringLiteral("settings")));
    const QString data = scratch.made(QStringLiteral("data"));
    const QString folder = scratch.made(QStringLiteral("data/Mivalo"));
    QDir().mkpath(folder);
    const QString target = QFileInfo(given->record).absoluteFilePath();
    if (!QFile::link(
                target,
                scratch.made(QStringLiteral("data/Mivalo/") + platform::RecordFile::fileName()))) {
        lessonprotocol::Complain(QStringLiteral("cannot reach %1").arg(target));
        return int(ExitStatus::Failed);
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    if (!QFileInfo::exists(QStringLiteral("kukuyomi.txt")))
        QDir::setCurrent(QStringLiteral(TOVIK_LESSONPROTOCOL_DATA_DIR));

    platform::VirtualClock clock;
    platform::SetClock(&clock);
    clock.setHorizonMs(24LL * 3600 * 1000);
    const QDateTime start = given->at.toUTC();
    platform::SetWallClock([&clock, start] { return start.addMSecs(clock.nowMs()); });
    const auto systemClock = qScopeGuard([] { platform::SetWallClock({}); });
    tovikbas::AnswerRecorder recorder;
    tovikbas::AddDrillListener(&recorder);

    int status = int(ExitStatus::Done);
    const qint32 child = given->child;
    try {
        tovikbas::LoadData();
        const QList<platform::ChildRecord> &children = tovikbas::Children();
        const bool known =
                std::any_of(children.begin(), children.end(),
                            [child](const platform::ChildRecord &c) { return c.id == child; });
        if (!known || !tovikbas::ChooseChild(child)) {
            lessonprotocol::Complain(QStringLiteral("the record has no child %1").arg(child));
            status = int(ExitStatus::Refused);
        } else {
            Form1 &form = tovikbas::form1();
            form.show();
            form.Frame1()->show();
            ProtocolChild protocolChild(clock);
            form.startLesson();
            // The record gave up during the lesson (a full disk, damage that came meanwhile):
            // its answers are not all in the file, and done would say they were.
            const platform::RecordSummary kept = platform::ReadRecordSummary(start.date());
            const bool stillKept = kept.available || !kept.readError.isEmpty();
            if (!stillKept || !kept.damagedFile.isEmpty()) {
                lessonprotocol::Complain(QStringLiteral("the lesson could not be kept whole in %1")
                                                 .arg(given->record));
                status = int(ExitStatus::Failed);
            } else {
                lessonprotocol::SayLine(QStringLiteral("done %1 %2")
                                                .arg(protocolChild.asked())
                                                .arg(protocolChild.right()));
            }
        }
    } catch (const tovikbas::StartupError &error) {
        lessonprotocol::Complain(error.message);
        status = int(ExitStatus::Failed);
    } catch (const platform::ProgramEnded &) {
        lessonprotocol::Complain(QStringLiteral("the lesson stalled"));
        status = int(ExitStatus::Failed);
    }
    tovikbas::RemoveDrillListener(&recorder);
    platform::CloseRecordStore();
    tovikbas::Unload();
    platform::SetClock(nullptr);
    return status;
}
