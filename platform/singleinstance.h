#pragma once

#include <functional>

// One copy of the program a user session: a second start hands over to the running copy,
// which comes to the front, and ends. The running copy holds a unique name on the session
// bus, or, without a bus, listens on a socket in the runtime folder; both go with the
// process, so a copy that was killed stops no later start.
namespace platform {

// Asks a running copy to come forward. True when it did: this start should end now,
// having drawn nothing. A copy that is saying goodbye is waited for (a few seconds at
// most) and then this start becomes the running copy, as when none was found.
bool HandOverToRunningCopy();

// What the running copy does when a later start asks it to come forward; false while it
// is ending, so that the later start waits for it instead.
void OnPresentRequest(std::function<bool()> present);

} // namespace platform
