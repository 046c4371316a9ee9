#pragma once

class QWidget;

namespace platform {

// Puts the window's outer frame in the middle of its screen.
void CentreOnScreen(QWidget *window);

} // namespace platform
