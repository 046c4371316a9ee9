#include "drill/answerrecorder.h"
#include "drill/classroster.h"
#include "drill/drilllisteners.h"
#include "drill/tovikbas.h"
#include "drill/voice.h"
#include "platform/heap.h"
#include "platform/programend.h"
#include "platform/record/recordstore.h"
#include "platform/record/schoolsetup.h"
#include "platform/sessionend.h"
#include "platform/singleinstance.h"
#include "platform/startupnotice.h"
#include "platform/wallclock.h"
#include "windows/class/classroom.h"
#include "windows/elements/accessibletree.h"
#include "windows/elements/bringforward.h"
#include "windows/elements/windowfonts.h"
#include "windows/main/form1.h"
#include "windows/paper/classsheetpaper.h"
#include "windows/windowsetup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QMessageBox>
#include <QScopeGuard>

#include <algorithm>
#include <cstdio>

namespace {

// A later start asked this copy to come forward: the window the child sees comes to the
// front with the keyboard, whatever it is doing. A copy saying goodbye is ending and says
// so, so that the later start waits for it.
bool presentRunningWindow(const QByteArray &startupId)
{
    if (platform::ProgramHasEnded() || tovikbas::SayingGoodbye())
        return false;
    QWidget *window = nullptr;
    if (tovikbas::form1Loaded() && tovikbas::form1().isVisible())
        window = &tovikbas::form1();
    for (QWidget *candidate : QApplication::topLevelWidgets()) {
        if (!window && candidate->isVisible()
            && (candidate->windowType() == Qt::Window || candidate->windowType() == Qt::Tool))
            window = candidate;
    }
    // Between the opening and the main window there is nothing to show yet.
    if (!window)
        return true;
    windows::BringForward(*window, startupId);
    return true;
}

// tovik --import-roster FILE [--class NAME]: the class list into the record; --sheet-pdf FILE
// and --sheet-csv FILE [--class NAME]: the class's 九九検定表 on A4 or for a spreadsheet. No
// window opens. -1 when the arguments ask for none of these.
int classCommand(int argc, char *argv[])
{
    QString roster;
    QString pdf;
    QString csv;
    QString className;
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument = argv[i];
        QString *value = argument == "--import-roster" ? &roster
                : argument == "--sheet-pdf"            ? &pdf
                : argument == "--sheet-csv"            ? &csv
                : argument == "--class"                ? &className
                                                       : nullptr;
        if (!value)
            continue;
        if (i + 1 >= argc) {
            std::fprintf(stderr, "tovik: %s needs a value\n", argv[i]);
            return 2;
        }
        *value = QString::fromLocal8Bit(argv[++i]);
        asked = asked || value != &className;
    }
    if (!asked)
        return -1;
    // Files only: drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    windowfonts::InstallSubstitutions();
    platform::StartRecordStore();
    const auto closing = qScopeGuard([] { platform::CloseRecordStore(); });
    if (!roster.isEmpty()) {
        const tovikbas::RosterImport done = tovikbas::ImportRosterFile(roster, className);
        std::fprintf(done.done ? stdout : stderr, "tovik: %s\n", qPrintable(done.message));
        if (!done.done)
            return 1;
    }
    if (pdf.isEmpty() && csv.isEmpty())
        return 0;
    const QList<platform::ClassRecord> classes = platform::ReadClasses();
    const auto room = std::find_if(classes.cbegin(), classes.cend(), [&](const auto &c) {
        return className.isEmpty() ? c.id == classroom::ChosenClass() : c.name == className;
    });
    if (room == classes.cend()) {
        std::fprintf(
                stderr, "tovik: %s\n",
                qPrintable(
                        className.isEmpty()
                                ? QStringLiteral("記録にクラスがありません。")
                                : QStringLiteral("クラス %1 は記録にありません。").arg(className)));
        return 1;
    }
    const QDate today = platform::WallToday();
    const classsheetpaper::SheetPaper sheet = classsheetpaper::SheetFor(
            room->name, platform::ReadClassSheet(room->id, today.addDays(1 - today.dayOfWeek())),
            today);
    if (!pdf.isEmpty() && !classsheetpaper::SheetToPdf(pdf, sheet)) {
        std::fprintf(stderr, "tovik: %s\n",
                     qPrintable(QStringLiteral("%1 に印刷できませんでした。").arg(pdf)));
        return 1;
    }
    QString error;
    if (!csv.isEmpty() && !classsheetpaper::SaveSheetCsv(csv, sheet, error)) {
        std::fprintf(stderr, "tovik: %s\n", qPrintable(error));
        return 1;
    }
    std::fprintf(stdout, "tovik: %s\n",
                 qPrintable(QStringLiteral("%1 の九九検定表（%2人）を書きました。")
                                    .arg(room->name)
                                    .arg(sheet.rows.size())));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    platform::KeepHeapSmall();
    // The school's administrator makes the server ready: no window, no record of its own.
    if (argc == 3 && qstrcmp(argv[1], "--setup-school") == 0) {
        QCoreApplication setup(argc, argv);
        return platform::SetUpSchool(QString::fromLocal8Bit(argv[2]));
    }
    if (const int status = classCommand(argc, argv); status >= 0)
        return status;
    // The toolkit takes the launcher's startup id out of the environment as it starts.
    const QByteArray x11StartupId = qgetenv("DESKTOP_STARTUP_ID");
    const QByteArray waylandToken = qgetenv("XDG_ACTIVATION_TOKEN");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tovik"));
    QApplication::setDesktopFileName(QStringLiteral("tovik"));
    const QByteArray startupId = QGuiApplication::platformName() == QLatin1String("wayland")
            ? waylandToken
            : x11StartupId;
    // A second start (a double click too many) hands over before it draws anything, and
    // hands its startup id on: the running window comes forward for the launcher's click.
    if (platform::HandOverToRunningCopy(startupId)) {
        platform::EndStartupNotice(startupId);
        return 0;
    }
    platform::OnPresentRequest(presentRunningWindow);
    windowsetup::Prepare();
    // Only the farewell ends the program, never a window that happens to close.
    QApplication::setQuitOnLastWindowClosed(false);
    accessibletree::Install();
    // Menus and tooltips are windows of their own and take the application's font: the
    // windows' Gothic keeps them to the one Japanese font file the program already has open.
    QApplication::setFont(windowfonts::Font(windowfonts::Gothic, 9));
    // The end of the session is a close request like any other: the farewell stores the
    // settings. Before the main window exists there is nothing to store.
    platform::OnEndOfSessionRequest([] {
        if (tovikbas::form1Loaded())
            tovikbas::form1().close();
        else
            platform::RunHandler([] { platform::EndProgram(); });
    });
    // Every judged answer goes to the record. Its file is taken now, so that a second copy
    // started later finds it in use; the answers still waiting are written before the end.
    tovikbas::AnswerRecorder recorder;
    tovikbas::AddDrillListener(&recorder);
    platform::StartRecordStore();
    const auto recordClosing = qScopeGuard([&recorder] {
        tovikbas::RemoveDrillListener(&recorder);
        platform::CloseRecordStore();
    });

    // Silent until the main window speaks; the engine loads in the background then.
    tovikbas::Voice voice;

    try {
        tovikbas::Main();
    } catch (const platform::ProgramEnded &) {
        tovikbas::Unload();
        return 0;
    } catch (const tovikbas::StartupError &error) {
        std::fprintf(stderr, "tovik: %s\n", qPrintable(error.message));
        // Without a screen nobody could ever close the box, and the program would not end.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")
            && QGuiApplication::platformName() != QLatin1String("minimal")) {
            // Only the box goes without an icon of its own. Set for the whole program, the
            // icon would be drawn at four sizes for every window made, before its own.
            QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/tovik.svg")));
            QMessageBox::critical(
                    nullptr, QStringLiteral("くくれんしゅう"),
                    QStringLiteral(
                            "くくの よみかたの ファイルが よめないので、はじめられません。\n\n")
                            + error.message);
        }
        return 1;
    }
    // A class: the name screen once the greeting is over, so that the start stays as it is.
    classroom::Start(tovikbas::form1());
    platform::SetEndAction([] { QCoreApplication::exit(0); });
    const int status = app.exec();
    tovikbas::Unload();
    return status;
}
