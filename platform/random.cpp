#include "random.h"

#include <chrono>
#include <random>

namespace platform {

namespace {
std::mt19937 g_generator;
std::function<float()> g_source;
} // namespace

void Randomize()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    g_generator.seed(std::mt19937::result_type(
            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

float Rnd()
{
    if (g_source)
        return g_source();
    // 24 random bits fill a float's mantissa exactly, so 1.0 can never come out.
    return float(g_generator() >> 8) * (1.0f / 16777216.0f);
}

void SetRandomSource(std::function<float()> source)
{
    g_source = std::move(source);
}

} // namespace platform
