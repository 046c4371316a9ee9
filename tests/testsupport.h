#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class Form1;

namespace platform {
class VirtualClock;
}

namespace testsupport {

// A fresh start of the program inside the test process: its own settings store and
// working directory (holding the readings file), a virtual clock, no drill state.
class FreshStart
{
public:
    explicit FreshStart(bool withReadings = true);
    ~FreshStart();

    platform::VirtualClock &clock() { return *m_clock; }
    QString workingDir() const { return m_work.path(); }
    QString settingsFile() const;
    void storeSetting(const QString &key, const QString &value);
    QString storedSetting(const QString &key) const;

private:
    QTemporaryDir m_settings;
    QTemporaryDir m_work;
    QString m_previousDir;
    std::unique_ptr<platform::VirtualClock> m_clock;
};

// The readings the program ships, as text.
QStringList shippedReadings();
QString sourcePath(const QString &relative);
// Writes lines as Shift_JIS with CR LF ends.
void writeReadings(const QString &path, const QStringList &lines);

// Runs part of the program; true when it ended the program on the way.
bool runUntilEnd(const std::function<void()> &part);

// What the mascot shows: the pose index, or -1 when the picture is none of the four.
int pose(const Form1 &form);
bool bubbleOpen(const Form1 &form);
QString serif(const Form1 &form);

} // namespace testsupport
