#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The per-user settings store, addressed by application, section and key.
namespace platform {

// The stored text, or an empty text when the key is absent.
QString GetSetting(const QString &application, const QString &section, const QString &key);
// Creates the entry when needed; the store's file is replaced whole, never left
// half-written. Reports a failure on standard error and returns false.
bool SaveSetting(const QString &application, const QString &section, const QString &key,
                 const QString &value);
// Several entries in the order given, in one replacement of the file: all or none.
bool SaveSettings(const QString &application, const QString &section,
                  const QList<QPair<QString, QString>> &entries);

} // namespace platform
