#pragma once

#include "benchtime.h"

#include "platform/pacing.h"
#include "platform/record/recorddatabase.h"
#include "platform/record/recordstore.h"

#include <QFileInfo>
#include <QString>

#include <functional>
#include <vector>

class QSqlDatabase;
class QSqlQuery;

// The record as the bench fills it: rows written straight into the file, a long record made
// at once, and the baseline of handed-over writes.
namespace bench {

// Writes straight to the record, closed first, through a connection of its own.
void writeClosedRecord(const QString &connection,
                       const std::function<void(QSqlDatabase &, QSqlQuery &)> &write);
// Adds answers straight to the closed record in one transaction, spread over the last
// sixty days: what a year of practice leaves; with more children than the first, the
// others are added and the answers dealt to them in turn.
void fillRecord(int total, int children = 1);
// About count tests of 9 answers each, ending with every 333rd answer: the CSV looks up the
// test of each answer among them.
void fillTests(int count);

// The baseline of a record's writes: the same rows written on the GUI thread itself, through
// a connection of its own, each after the tick that paces the handed-over ones.
template<typename Row, typename Write>
std::vector<qint64> directWritesNs(const QString &connection, int count, Row row, Write write)
{
    std::vector<qint64> ns;
    platform::RecordDatabase direct(connection);
    direct.open(QFileInfo(platform::RecordFilePath()).path());
    for (int i = 0; i < count; ++i) {
        const auto record = row(i);
        platform::Tick(5);
        ns.push_back(timedNs([&] { write(direct, record); }));
    }
    return ns;
}

} // namespace bench
