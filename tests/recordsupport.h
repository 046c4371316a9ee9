#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A data folder of its own ($XDG_DATA_HOME) for one test: the record starts empty and the
// user's own stays untouched.
class FreshRecord
{
public:
    FreshRecord();
    ~FreshRecord();
    FreshRecord(const FreshRecord &) = delete;
    FreshRecord &operator=(const FreshRecord &) = delete;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// Records answers to a × b, oldest first, daysAgo days before now: 'r' right, 'w' wrong,
// each with its time in seconds ("w2 r1 r1").
void recordAnswers(int a, int b, const QString &spelled, int daysAgo = 0);

// Records answers that put every fact in a state, drawn as nine rows of nine: '.' never
// asked (まだ), 'p' practising (れんしゅうちゅう), 'a' to learn again (もういちど), 'k' known
// (はなまる).
void recordStates(const QString &picture);

} // namespace testsupport
