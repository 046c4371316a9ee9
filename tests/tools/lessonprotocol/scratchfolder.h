#pragma once

#include <QString>
#include <QTemporaryDir>

// The run's own folder in the temporary folder, for the settings and the link to the record:
// gone on every way out, also a refusal that ends the process at once and a signal that ends
// it (SIGTERM, SIGINT, SIGHUP, SIGPIPE); only SIGKILL leaves it.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool isValid() const { return m_folder.isValid(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    // A file or folder the run makes in it, in the order made: a signal removes these alone,
    // as it cannot walk the folder safely. Returns its path.
    QString made(const QString &name);

    // Removes the folder of the run now, if there is one: std::_Exit skips the destructors.
    static void removeCurrent();

private:
    QTemporaryDir m_folder;
};
