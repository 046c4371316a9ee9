#include "testsupport.h"

#include "drill/tovikbas.h"
#include "platform/programend.h"
#include "platform/random.h"
#include "platform/virtualclock.h"
#include "windows/form1.h"
#include "windows/lineelement.h"
#include "windows/shapeelement.h"
#include "windows/windowfonts.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

namespace testsupport {

QString sourcePath(const QString &relative)
{
    return QDir(qEnvironmentVariable("TOVIK_SOURCE_DIR", QStringLiteral(".")))
            .absoluteFilePath(relative);
}

QStringList shippedReadings()
{
    QFile file(sourcePath(QStringLiteral("assets/kukuyomi.txt")));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the shipped readings");
    QStringDecoder decoder("Shift_JIS");
    QString text = decoder.decode(file.readAll());
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void writeReadings(const QString &path, const QStringList &lines)
{
    QStringEncoder encoder("Shift_JIS");
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += QByteArray(encoder.encode(line)) + "\r\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

FreshStart::FreshStart(bool withReadings) : m_previousDir(QDir::currentPath())
{
    windowfonts::InstallSubstitutions();
    platform::ResetProgramEnd();
    platform::SetRandomSource({});
    tovikbas::Unload();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    QDir::setCurrent(m_work.path());
    if (withReadings)
        writeReadings(m_work.filePath(QStringLiteral("kukuyomi.txt")), shippedReadings());
    m_clock = std::make_unique<platform::VirtualClock>();
}

FreshStart::~FreshStart()
{
    tovikbas::Unload();
    platform::ResetProgramEnd();
    platform::SetRandomSource({});
    m_clock.reset();
    QDir::setCurrent(m_previousDir);
}

QString FreshStart::settingsFile() const
{
    return QDir(m_settings.path()).filePath(QStringLiteral("Mivalo.ini"));
}

void FreshStart::storeSetting(const QString &key, const QString &value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Mivalo"));
    settings.setValue(QStringLiteral("Tovik/") + key, value);
}

QString FreshStart::storedSetting(const QString &key) const
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Mivalo"));
    return settings.value(QStringLiteral("Tovik/") + key).toString();
}

bool runUntilEnd(const std::function<void()> &part)
{
    try {
        part();
    } catch (const platform::ProgramEnded &) {
        return true;
    }
    return false;
}

int pose(const Form1 &form)
{
    const qint64 key = form.kukupic()->pixmap().cacheKey();
    for (int i = 0; i < 4; ++i) {
        if (form.kuku(i)->pixmap().cacheKey() == key)
            return i;
    }
    return -1;
}

bool bubbleOpen(const Form1 &form)
{
    return !form.Shape1()->isHidden();
}

QString serif(const Form1 &form)
{
    return form.lblkukuSerif()->text();
}

} // namespace testsupport
