#include "drill/answerrecorder.h"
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
#include "windows/class/classcommand.h"
#include "windows/class/classroom.h"
#include "windows/elements/accessibletree.h"
#include "windows/elements/bringforward.h"
#include "windows/elements/windowfonts.h"
#include "windows/main/form1.h"
#include "windows/windowsetup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QMessageBox>
#include <QScopeGuard>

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

} // namespace

int main(int argc, char *argv[])
{
    platform::KeepHeapSmall();
    // The school's administrator makes the server ready: no window, no record of its own.
    if (argc == 3 && qstrcmp(argv[1], "--setup-school") == 0) {
        QCoreApplication setup(argc, argv);
        return platform::SetUpSchool(QString::fromLocal8Bit(argv[2]));
    }
    if (const int status = classroom::RunCommand(argc, argv); status >= 0)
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
