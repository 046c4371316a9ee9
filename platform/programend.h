#pragma once

#include <functional>

// Ending the program unwinds every wait in progress, at any nesting depth, with one
// exception that only ever travels through the program's own frames: each event
// handler is run through RunHandler, which stops it at the handler's edge, and each
// wait rethrows it as soon as its pump returns.
namespace platform {

struct ProgramEnded
{
};

[[noreturn]] void EndProgram();
bool ProgramHasEnded();
// Throws ProgramEnded once the program has ended.
void ThrowIfEnded();

// What ending does once the waits are unwound; the executable leaves its event loop.
void SetEndAction(std::function<void()> action);
// Tests start the program again in the same process.
void ResetProgramEnd();

template<typename Handler>
void RunHandler(Handler &&handler)
{
    // Input still queued when the program ends finds nobody to handle it.
    if (ProgramHasEnded())
        return;
    try {
        handler();
    } catch (const ProgramEnded &) { }
}

} // namespace platform
