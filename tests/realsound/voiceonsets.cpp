// The voice through the pipe sink, against the wall clock.
//   voiceonsets record FIFO RAW SECONDS   records what the sink plays; prints the wall time
//                                         (CLOCK_REALTIME, ns) at which the first recorded
//                                         sample was played
//   voiceonsets judge RAW START_NS REST_NS... [--silent-from NS]
//       each row at rest (wall time, ns) is heard within 150 ms; from --silent-from on,
//       nothing is heard at all
// The sink writes as it plays, so each read bounds when its samples were played: the
// earliest of (time read - samples so far) is when the first one was.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int Rate = 44100;
constexpr int Window = Rate / 200; // 5 ms
constexpr double LoudRms = 300.0;
constexpr double WithinMs = 150.0;

int64_t nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int record(const char *fifo, const char *raw, double seconds)
{
    const int in = open(fifo, O_RDONLY | O_NONBLOCK);
    FILE *out = std::fopen(raw, "wb");
    if (in < 0 || !out)
        return 2;
    const int64_t end = nowNs() + int64_t(seconds * 1e9);
    int64_t bytes = 0;
    int64_t start = INT64_MAX;
    char buffer[65536];
    while (nowNs() < end) {
        pollfd p{in, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got <= 0)
            continue;
        const int64_t at = nowNs();
        std::fwrite(buffer, 1, size_t(got), out);
        bytes += got;
        start = std::min(start, at - bytes / 2 * 1000000000 / Rate);
    }
    std::fclose(out);
    std::printf("%lld\n", static_cast<long long>(start));
    return 0;
}

std::vector<double> windowRms(const char *raw)
{
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<double> rms;
    const size_t count = bytes.size() / 2;
    for (size_t start = 0; start + Window <= count; start += Window) {
        double sum = 0;
        for (size_t i = start; i < start + Window; ++i) {
            int16_t s;
            std::memcpy(&s, &bytes[2 * i], 2);
            sum += double(s) * s;
        }
        rms.push_back(std::sqrt(sum / Window));
    }
    return rms;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 5 && std::string(argv[1]) == "record")
        return record(argv[2], argv[3], std::atof(argv[4]));
    if (argc < 5 || std::string(argv[1]) != "judge") {
        std::fprintf(stderr,
                     "usage: %s record FIFO RAW SECONDS | judge RAW START_NS REST_NS... "
                     "[--silent-from NS]\n",
                     argv[0]);
        return 2;
    }
    const std::vector<double> rms = windowRms(argv[2]);
    const int64_t start = std::atoll(argv[3]);
    auto msOf = [&](int64_t ns) { return double(ns - start) / 1e6; };
    std::vector<double> rests;
    double silentFrom = -1;
    for (int i = 4; i < argc; ++i) {
        if (std::string(argv[i]) == "--silent-from" && i + 1 < argc)
            silentFrom = msOf(std::atoll(argv[++i]));
        else
            rests.push_back(msOf(std::atoll(argv[i])));
    }
    auto loudAt = [&](double ms) {
        const long w = std::lround(ms / 5.0);
        return w >= 0 && w < long(rms.size()) && rms[size_t(w)] > LoudRms;
    };
    bool ok = true;
    for (size_t r = 0; r < rests.size(); ++r) {
        // The first loud window from shortly before the rest on: sound cannot come early,
        // and the reading before ended long before.
        double onset = -1;
        for (double ms = rests[r] - 100; ms < rests[r] + 1000; ms += 5) {
            if (loudAt(ms)) {
                onset = ms;
                break;
            }
        }
        const double delay = onset - rests[r];
        // The sink renders up to one block ahead of the wall clock, so a sound may seem to
        // start a little before its row.
        const bool fine = onset >= 0 && delay <= WithinMs && delay >= -50;
        std::printf(
                "row %zu at rest %.0f ms: %s\n", r + 1, rests[r],
                onset < 0
                        ? "never heard"
                        : (std::to_string(std::lround(delay)) + " ms to the first sound").c_str());
        ok = ok && fine;
    }
    if (silentFrom >= 0) {
        double heard = 0;
        for (double ms = silentFrom; ms < double(rms.size()) * 5; ms += 5)
            heard += loudAt(ms) ? 5 : 0;
        std::printf("after よみあげない: %.0f ms loud\n", heard);
        ok = ok && heard == 0;
    }
    std::string strip;
    for (size_t w = 0; w < rms.size(); w += 10)
        strip += rms[w] > LoudRms ? '#' : '.';
    std::printf("%s\n", strip.c_str());
    return ok ? 0 : 1;
}
