#include "drill/tovikbas.h"
#include "platform/programend.h"
#include "windows/windowfonts.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tovik"));
    QApplication::setApplicationDisplayName(QStringLiteral("ぷ～ぷ～の くくれんしゅう"));
    QApplication::setDesktopFileName(QStringLiteral("tovik"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/tovik.svg")));
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Only the farewell ends the program, never a window that happens to close.
    QApplication::setQuitOnLastWindowClosed(false);
    windowfonts::InstallSubstitutions();

    try {
        tovikbas::Main();
    } catch (const platform::ProgramEnded &) {
        tovikbas::Unload();
        return 0;
    } catch (const tovikbas::StartupError &error) {
        std::fprintf(stderr, "tovik: %s\n", qPrintable(error.message));
        QMessageBox::critical(nullptr, QStringLiteral("くくれんしゅう"),
                              QStringLiteral("くくの よみかたの ファイルが よめないので、はじめられません。\n\n")
                                      + error.message);
        return 1;
    }
    platform::SetEndAction([] { QCoreApplication::exit(0); });
    const int status = app.exec();
    tovikbas::Unload();
    return status;
}
