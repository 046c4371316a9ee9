#pragma once

// The C library's heap, tuned for a small program with a few worker threads.
namespace platform {

// Call first thing in main, before any thread starts.
void KeepHeapSmall();

} // namespace platform
