#include "scratchfolder.h"

#include <QDir>

namespace {

ScratchFolder *g_current = nullptr;

} // namespace

ScratchFolder::ScratchFolder()
    : m_folder(QDir::temp().filePath(QStringLiteral("tovik_lessonprotocol-XXXXXX")))
{
    g_current = this;
}

ScratchFolder::~ScratchFolder()
{
    if (g_current == this)
        g_current = nullptr;
}

void ScratchFolder::removeCurrent()
{
    if (g_current)
        g_current->m_folder.remove();
}
