#pragma once

#include <QString>

namespace platform {

// The voice's seam: spoken forms in, sound out. The real one synthesises on the engine's
// thread and plays through the voice player; tests put a recording one in its place, so
// what is said and when needs no engine.
class Speaker
{
public:
    virtual ~Speaker() = default;

    // Synthesises ahead of time what will be said soon.
    virtual void prepare(const QString &spoken, int withinMs) = 0;
    // Says it in place of whatever is being said; it lasts no longer than withinMs
    // (0: as long as it takes). Returns at once; the sound follows when it is ready.
    virtual void say(const QString &spoken, int withinMs) = 0;
    // Silences the voice, and drops what was about to be said.
    virtual void stop() = 0;
};

// nullptr puts the real one back.
void SetSpeaker(Speaker *speaker);
Speaker &CurrentSpeaker();

} // namespace platform
