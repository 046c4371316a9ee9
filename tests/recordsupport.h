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

} // namespace testsupport
