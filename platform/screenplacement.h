#pragma once

class QWidget;

namespace platform {

// Puts the window's outer frame in the middle of its screen. Called before the window is
// first shown, it centres the window again as soon as the window manager has framed it.
void CentreOnScreen(QWidget *window);

} // namespace platform
