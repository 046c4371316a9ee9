#pragma once

#include <QDate>
#include <QList>
#include <QVariantList>

class QSqlDatabase;
class QSqlError;

// The 九九検定表 read on the school's server itself: each fact's counts, the latest answers,
// the tests' bests and the days, a few small results for the whole class, with the rows
// still waiting on this computer counted in.
namespace platform {

struct ClassChild;
struct ClassSheet;

// The children's rows still in this computer's queue, in SentColumns' order, read before
// the server: a row the sender moves meanwhile is on the server or here, and counted once.
struct QueuedSheetRows
{
    QList<QVariantList> answers;
    QList<QVariantList> tests;
};

// The same sheet as ReadSheet gives on the children's rows copied from the server, for the
// children given (the class as the server lists them). One snapshot of the server; false,
// with sheet half read, when the read fails.
bool ReadServerSheet(const QSqlDatabase &server, const QList<ClassChild> &children,
                     const QDate &weekStart, const QueuedSheetRows &queued, ClassSheet &sheet,
                     QSqlError &error);

} // namespace platform
