#include "settingsstore.h"

#include <QFile>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <sys/stat.h>

namespace platform {

namespace {

// A file's identity and age: the store replaces its file whole, so a new one means the
// entries were written.
struct Version
{
    bool exists = false;
    ino_t inode = 0;
    timespec modified{};
};

Version versionOf(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, info.st_ino, info.st_mtim};
}

bool replaced(const Version &before, const Version &after)
{
    return after.exists
            && (!before.exists || before.inode != after.inode
                || before.modified.tv_sec != after.modified.tv_sec
                || before.modified.tv_nsec != after.modified.tv_nsec);
}

} // namespace

QString GetSetting(const QString &application, const QString &section, const QString &key)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, application);
    settings.beginGroup(section);
    const QVariant value = settings.value(key);
    // An unquoted comma makes the INI reader split the text; the store keeps texts.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool SaveSettings(const QString &application, const QString &section,
                  const QList<QPair<QString, QString>> &entries)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, application);
    settings.setAtomicSyncRequired(true);
    const Version before = versionOf(settings.fileName());
    settings.beginGroup(section);
    for (const auto &[key, value] : entries)
        settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
    // The status keeps the first error, which may be the old file's format; what counts
    // is whether the store now holds the entries.
    if (settings.status() == QSettings::NoError || replaced(before, versionOf(settings.fileName())))
        return true;
    QStringList keys;
    for (const auto &entry : entries)
        keys << entry.first;
    std::fprintf(stderr, "tovik: could not store %s in %s\n",
                 qPrintable(keys.join(QLatin1String(", "))), qPrintable(settings.fileName()));
    return false;
}

} // namespace platform
