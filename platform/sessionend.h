#pragma once

#include <functional>

namespace platform {

// Calls request, from the event loop, when the desktop session ends or the system asks
// the program to stop (SIGTERM, SIGHUP, SIGINT), so that it can close as the user would.
void OnEndOfSessionRequest(std::function<void()> request);

} // namespace platform
