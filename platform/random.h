#pragma once

#include <functional>

// Uniform single-precision pseudo-random numbers.
namespace platform {

// Seeds the generator from the clock.
void Randomize();
// The next number in [0, 1).
float Rnd();

// Tests replace the generator to choose the questions; an empty function restores it.
void SetRandomSource(std::function<float()> source);

} // namespace platform
