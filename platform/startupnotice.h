#pragma once

#include <QByteArray>

namespace platform {

// Ends the desktop's notice of a start (the launcher's busy pointer) for a start that
// shows no window of its own: one that handed over to the running copy. The toolkit
// ends it by itself when a first window shows. Does nothing without an id or off X11.
void EndStartupNotice(const QByteArray &startupId);

} // namespace platform
