#pragma once

#include <QString>
#include <QTemporaryDir>

// The run's own folder in the temporary folder, for the settings and the link to the record:
// gone on every way out, also a refusal that ends the process at once.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool isValid() const { return m_folder.isValid(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

    // Removes the folder of the run now, if there is one: std::_Exit skips the destructors.
    static void removeCurrent();

private:
    QTemporaryDir m_folder;
};
