// Judges a raw recording of the opening (signed 16-bit mono samples at 44.1 kHz): how long
// it was loud, against what the run expects.
//   wavlevels FILE full   the whole jingle was heard, about five seconds of it
//   wavlevels FILE cut    the jingle began and stopped early
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr int Window = Rate / 20;
// Well above a silent sink's zeros and any dither, well below the jingle's level.
constexpr double LoudRms = 300.0;

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE full|cut\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[2];
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    const size_t count = bytes.size() / 2;

    int loudWindows = 0;
    int windows = 0;
    double peakRms = 0;
    std::string strip;
    for (size_t start = 0; start + Window <= count; start += Window) {
        double sum = 0;
        for (size_t i = start; i < start + Window; ++i) {
            const auto lo = static_cast<unsigned char>(bytes[2 * i]);
            const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
            const double sample = static_cast<int16_t>(static_cast<uint16_t>(lo | hi << 8));
            sum += sample * sample;
        }
        const double rms = std::sqrt(sum / Window);
        peakRms = std::max(peakRms, rms);
        ++windows;
        if (rms > LoudRms)
            ++loudWindows;
        strip += rms > LoudRms ? '#' : '.';
    }
    const double loud = loudWindows / 20.0;
    std::printf("recorded %.2f s, loud %.2f s, peak RMS %.0f\n%s\n", windows / 20.0, loud, peakRms,
                strip.c_str());

    bool ok = false;
    if (mode == "full")
        ok = loud >= 4.5 && loud <= 5.5;
    else if (mode == "cut")
        ok = loud >= 0.6 && loud <= 2.0;
    if (!ok)
        std::printf("not what a %s run should sound like\n", mode.c_str());
    return ok ? 0 : 1;
}
