#include "settingsstore.h"

#include <QSettings>
#include <QStringList>

#include <cstdio>

namespace platform {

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

bool SaveSetting(const QString &application, const QString &section, const QString &key,
                 const QString &value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, application);
    settings.setAtomicSyncRequired(true);
    settings.beginGroup(section);
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    std::fprintf(stderr, "tovik: could not store %s in %s\n", qPrintable(key),
                 qPrintable(settings.fileName()));
    return false;
}

} // namespace platform
