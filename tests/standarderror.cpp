#include "standarderror.h"

#include <cstdio>
#include <unistd.h>

namespace testsupport {

StandardError::StandardError()
{
    m_file.open();
    std::fflush(stderr);
    m_saved = dup(STDERR_FILENO);
    dup2(m_file.handle(), STDERR_FILENO);
}

StandardError::~StandardError()
{
    restore();
}

QString StandardError::text()
{
    restore();
    m_file.seek(0);
    return QString::fromLocal8Bit(m_file.readAll());
}

void StandardError::restore()
{
    if (m_saved < 0)
        return;
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
    m_saved = -1;
}

} // namespace testsupport
