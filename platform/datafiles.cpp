#include "datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

QStringList DataFileCandidates(const QString &name)
{
    const QDir exeDir(QCoreApplication::applicationDirPath());
    return {QDir::current().absoluteFilePath(name),
            QDir::cleanPath(exeDir.absoluteFilePath(QStringLiteral("../share/tovik/") + name)),
            exeDir.absoluteFilePath(QStringLiteral("data/") + name)};
}

QString FindDataFile(const QString &name)
{
    const QStringList candidates = DataFileCandidates(name);
    for (const QString &path : candidates) {
        if (QFileInfo::exists(path))
            return path;
    }
    return candidates.first();
}

} // namespace platform
