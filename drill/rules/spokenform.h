#pragma once

#include <QString>

namespace tovikbas {

// What the speech engine is fed for a text the child reads: the same words, written so
// that eSpeak's Japanese voice says them as a reader would. Line breaks become short
// pauses, the long-vowel wave and the particle は in greetings are spelt as pronounced,
// the exclamation and question marks become the full-width ones that end a clause with
// their intonation, and a single digit is read as kuku reads it.
QString SpokenForm(const QString &written);

} // namespace tovikbas
