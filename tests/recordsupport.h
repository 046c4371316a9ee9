#pragma once

#include <QString>

// Answers put into the record of the current FreshStart.
namespace testsupport {

// Records answers to a × b, oldest first, daysAgo days before now: 'r' right, 'w' wrong,
// each with its time in seconds ("w2 r1 r1").
void recordAnswers(int a, int b, const QString &spelled, int daysAgo = 0);

// Records answers that put every fact in a state, drawn as nine rows of nine: '.' never
// asked (まだ), 'p' practising (れんしゅうちゅう), 'a' to learn again (もういちど), 'k' known
// (はなまる).
void recordStates(const QString &picture);

// A record file as an earlier version of the program left it: the first `version` steps of
// the schema applied, then the answers ("a×b r|w ms", e.g. "3×4 r 1200") in its answer table.
// Version 0 is a file that was created but never given a table.
void makeRecordAtVersion(const QString &path, int version, const QStringList &answers);

} // namespace testsupport
