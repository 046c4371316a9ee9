#pragma once

#include "platform/record/testkind.h"

#include <QString>
#include <QStringList>

// Answers put into the record of the current FreshStart.
namespace testsupport {

// Records answers to a × b, oldest first, daysAgo days before now: 'r' right, 'w' wrong,
// each with its time in seconds ("w2 r1 r1").
void recordAnswers(int a, int b, const QString &spelled, int daysAgo = 0);

// Records answers that put every fact in a state, drawn as nine rows of nine: '.' never
// asked (まだ), 'p' practising (れんしゅうちゅう), 'a' to learn again (もういちど), 'k' known
// (はなまる).
void recordStates(const QString &picture);

// Records a test of the table passed now, nine right of nine within a limit of 30 s, in ms.
void recordPassedTest(int table, platform::TestKind kind, int ms, bool gold);

// Twenty thousand answers of child 1 over the last hours, written into the closed record file
// at path: enough that a read pushes other pages out of SQLite's memory.
void fillWithAnswers(const QString &path);

// A record file as an earlier tovik left it: the program's first `version` schema steps, then
// the statements (answers as that version wrote them, say).
void makeRecordAtVersion(const QString &path, int version, const QStringList &statements = {});

// SQL on a record file beside the program's own connection, which must not hold it then.
QStringList recordRows(const QString &path, const QString &sql);

// Damage that comes while the program holds the record: the leaves of some of a closed
// record's tables and indexes, found now, overwritten by strike() as a failing disk may. The
// program meets the damage at the first read of those pages from the file; a page it read
// before stays in its memory until enough others have been read.
class PagesToDamage
{
public:
    PagesToDamage(const QString &path, const QStringList &tablesAndIndexes);
    void strike() const;

private:
    QString m_path;
    QStringList m_pages;
    int m_pageSize = 0;
};

} // namespace testsupport
