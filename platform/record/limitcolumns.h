#pragma once

#include "platform/record/recordstore.h"

#include <QString>

#include <array>

class QSqlDatabase;
class QSqlError;

// The time limits a child's or a class's row keeps, one column a test kind.
namespace platform {

// "limit_agari_ms" and the others.
QString LimitColumn(TestKind kind);
// The four limits in kind order from a query whose one parameter is the row's id; each %1 in
// column is a kind's column, and a missing row or an empty column reads 0.
bool SelectLimits(const QSqlDatabase &db, const QString &column, const QString &from, qint32 id,
                  std::array<qint32, 4> &limits, QSqlError &error);
// Sets one kind's limit in table's row id; 0 clears it.
ChildChange UpdateLimit(const QSqlDatabase &db, const QString &table, qint32 id, TestKind kind,
                        qint32 ms, QSqlError &error);

} // namespace platform
