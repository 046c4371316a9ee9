#include "screenplacement.h"

#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

void CentreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize screenSize = screen->geometry().size();
    const QSize outer = window->frameGeometry().size();
    // Sizes are whole twips, so the halving truncates toward zero as the layout expects.
    const int left = (PixelsToTwips(screenSize.width()) - PixelsToTwips(outer.width())) / 2;
    const int top = (PixelsToTwips(screenSize.height()) - PixelsToTwips(outer.height())) / 2;
    window->move(screen->geometry().topLeft() + QPoint(TwipsToPixels(left), TwipsToPixels(top)));
}

} // namespace platform
