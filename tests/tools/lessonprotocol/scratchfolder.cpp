#include "scratchfolder.h"

#include <QDir>
#include <QFile>

#include <array>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace {

ScratchFolder *g_current = nullptr;

// What a signal handler removes: paths kept where it can read them without allocating,
// the folder itself first, then what was made in it.
constexpr size_t MostPaths = 8;
constexpr size_t LongestPath = 4096;
std::array<std::array<char, LongestPath>, MostPaths> g_paths{};
volatile sig_atomic_t g_pathCount = 0;

constexpr std::array<int, 4> EndingSignals{SIGTERM, SIGINT, SIGHUP, SIGPIPE};

bool keepPath(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (g_pathCount >= sig_atomic_t(MostPaths) || size_t(bytes.size()) >= LongestPath)
        return false;
    std::memcpy(g_paths[size_t(g_pathCount)].data(), bytes.constData(), size_t(bytes.size()) + 1);
    g_pathCount = g_pathCount + 1;
    return true;
}

// Only calls that are safe in a signal handler: the newest first, a folder once it is empty.
void onEndingSignal(int signal)
{
    for (sig_atomic_t i = g_pathCount; i-- > 0;) {
        const char *path = g_paths[size_t(i)].data();
        if (unlink(path) != 0)
            rmdir(path);
    }
    // Ended as the signal ends a process, for whoever waits for it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

ScratchFolder::ScratchFolder()
    : m_folder(QDir::temp().filePath(QStringLiteral("tovik_lessonprotocol-XXXXXX")))
{
    g_current = this;
    if (!m_folder.isValid())
        return;
    g_pathCount = 0;
    keepPath(m_folder.path());
    for (const int signal : EndingSignals)
        std::signal(signal, onEndingSignal);
}

ScratchFolder::~ScratchFolder()
{
    for (const int signal : EndingSignals)
        std::signal(signal, SIG_DFL);
    g_pathCount = 0;
    if (g_current == this)
        g_current = nullptr;
}

QString ScratchFolder::made(const QString &name)
{
    const QString path = m_folder.filePath(name);
    keepPath(path);
    return path;
}

void ScratchFolder::removeCurrent()
{
    if (g_current)
        g_current->m_folder.remove();
}
