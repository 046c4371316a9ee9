#pragma once

#include <QString>
#include <QTemporaryFile>

namespace testsupport {

// What the program writes to standard error while one of these is alive.
class StandardError
{
public:
    StandardError();
    ~StandardError();
    StandardError(const StandardError &) = delete;
    StandardError &operator=(const StandardError &) = delete;

    // Everything written so far; standard error is given back first.
    QString text();

private:
    void restore();

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace testsupport
