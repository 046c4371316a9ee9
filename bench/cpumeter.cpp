/*
 * Measures the process's processor time and context switches against the steady clock. start
 * stores the readings that end subtracts from fresh ones, so start must come first.
 */
#include "cpumeter.h"

#include "benchtime.h"

#include <sys/resource.h>
#include <time.h>

namespace bench {

namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

long contextSwitches()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

} // namespace

void CpuMeter::start()
{
    m_cpuStart = cpuSeconds();
    m_wallStart = steadyNs();
    m_switchesStart = contextSwitches();
}

CpuShare CpuMeter::end() const
{
    const double cpu = cpuSeconds() - m_cpuStart;
    // 3 s of processor time in 2 s gives 150 percent, as threads add up.
    const double wall = double(steadyNs() - m_wallStart) / 1e9;
    return {100.0 * cpu / wall, contextSwitches() - m_switchesStart};
}

} // namespace bench
