#pragma once

#include "voiceengine.h"

#include <functional>

namespace platform {

// Plays the mascot's voice from memory on the same sound layer as the jingle: one clip at
// a time, each replacing the one playing. Tests put a recording one in its place.
class VoicePlayer
{
public:
    virtual ~VoicePlayer() = default;

    // Starts the clip in place of whatever plays and returns at once.
    virtual void play(VoiceClipPtr clip) = 0;
    // Silences the voice.
    virtual void stop() = 0;
};

// nullptr puts the real player back.
void SetVoicePlayer(VoicePlayer *player);
VoicePlayer &CurrentVoicePlayer();

// For the benchmark: told, on the GUI thread, when the real player has handed the first
// samples of a clip to the sound system.
void OnVoiceHandedOver(std::function<void()> observer);

} // namespace platform
