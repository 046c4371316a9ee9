#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The per-user settings store, addressed by application, section and key.
namespace platform {

// The program's own place in the store: ~/.config/Mivalo.ini, group [Tovik].
inline QString ProgramApplication()
{
    return QStringLiteral("Mivalo");
}
inline QString ProgramSection()
{
    return QStringLiteral("Tovik");
}

// The stored text, or an empty text when the key is absent.
QString GetSetting(const QString &application, const QString &section, const QString &key);
// Stores the entries in the order given, creating them when needed, in one replacement
// of the store's file: never half-written. Reports a failure on standard error and
// returns false.
bool SaveSettings(const QString &application, const QString &section,
                  const QList<QPair<QString, QString>> &entries);

} // namespace platform
