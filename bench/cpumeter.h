#pragma once

#include <QtGlobal>

namespace bench {

struct CpuShare
{
    double percent = 0;
    long switches = 0;
};

// The process's share of a core from start to the end, and its context switches meanwhile.
class CpuMeter
{
public:
    void start();
    CpuShare end() const;

private:
    double m_cpuStart = 0;
    qint64 m_wallStart = 0;
    long m_switchesStart = 0;
};

} // namespace bench
