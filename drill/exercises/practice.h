#pragma once

#include <QString>

namespace tovikbas {

// The facts not yet known, each until it is answered right once, in the challenge's panel.
void RunPractice();

// The practice's panel caption while left facts are still to be answered right (short, so
// that the flashing circle passes clear of it), and what the mascot says at its end.
QString PracticeCaption(int left);
QString PracticeResult(int answered, int right);

} // namespace tovikbas
