#pragma once

#include <QString>

// Fire-and-forget wave sounds in the manner of winmm's sndPlaySound: one sound at a time,
// and every request replaces the sound playing.
namespace platform {

constexpr unsigned SND_ASYNC = 1;
constexpr unsigned SND_NODEFAULT = 2;

// What actually makes the sound; tests put a recording one in its place.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;

    // Starts the wave file in place of whatever plays and returns at once.
    virtual void play(const QString &path) = 0;
    // Silences whatever plays.
    virtual void stop() = 0;
};

// nullptr puts the real player back.
void SetSoundPlayer(SoundPlayer *player);

// Whether the system has a sound output at all; asked once. Without a sound server Qt says
// so in one line, and every sound started anyway would add another to the child's console.
bool HasSoundOutput();

// Plays the wave file found by FindDataFile(name). True when the file exists and was
// handed to the player; a file that cannot be decoded, or no sound output at all, then
// goes unheard without a word. A missing file only silences the sound playing: there is
// no system default sound to fall back on, so SND_NODEFAULT changes nothing, and every
// request plays asynchronously, as SND_ASYNC asks.
bool sndPlaySound(const QString &name, unsigned flags);

} // namespace platform
