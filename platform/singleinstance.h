#pragma once

#include <QByteArray>

#include <QString>

#include <functional>
#include <optional>

// One copy of the program a user session: a second start hands over to the running copy,
// which comes to the front, and ends. The running copy holds a unique name on the session
// bus, or, without a bus, a lock on a file in a folder of the user's own and the socket
// beside it that it listens on; the name and the lock go with the process, so a copy that
// was killed stops no later start. Only a copy that runs as the same user is believed.
namespace platform {

// Asks a running copy to come forward, handing it this start's startup id (the launcher's,
// which lets a window take the focus). True when it did: this start should end now, having
// drawn nothing. A copy that is saying goodbye is waited for (a few seconds at most) and
// then this start becomes the running copy, as when none was found.
bool HandOverToRunningCopy(const QByteArray &startupId);

// What the running copy does when a later start asks it to come forward, with that start's
// startup id (empty when it had none); false while it is ending, so that the later start
// waits for it instead.
void OnPresentRequest(std::function<bool(const QByteArray &startupId)> present);

// Where the socket and its lock are: the session's runtime folder when it is the user's
// alone (mode 0700), otherwise tovik-<uid> in the temporary folder, made so, or, when that
// name is somebody else's, tovik in the user's cache folder; empty when none of them is.
QString InstanceFolder();

// Tests: the user whose copy is believed, in place of this process's own (none puts it
// back), so that a copy of this user's stands in for another user's.
void TrustPeerUser(std::optional<uint> uid);

} // namespace platform
