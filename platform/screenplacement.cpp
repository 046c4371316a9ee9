#include "screenplacement.h"

#include "twips.h"

#include "drill/numericprefix.h"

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
    // Whole twips, so the division truncates toward zero as the layout expects.
    const qint32 left = tovikbas::RoundToInt32(double(PixelsToTwips(screenSize.width())
                                                      - PixelsToTwips(outer.width())))
            / 2;
    const qint32 top = tovikbas::RoundToInt32(double(PixelsToTwips(screenSize.height())
                                                     - PixelsToTwips(outer.height())))
            / 2;
    window->move(screen->geometry().topLeft() + QPoint(TwipsToPixels(left), TwipsToPixels(top)));
}

} // namespace platform
