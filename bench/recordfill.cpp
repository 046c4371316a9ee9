#include "recordfill.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <random>

namespace bench {

void writeClosedRecord(const QString &connection,
                       const std::function<void(QSqlDatabase &, QSqlQuery &)> &write)
{
    platform::CloseRecordStore();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(platform::RecordFilePath());
        db.open();
        QSqlQuery query(db);
        write(db, query);
    }
    QSqlDatabase::removeDatabase(connection);
}

void fillRecord(int total, int children)
{
    writeClosedRecord(QStringLiteral("bench-fill"), [&](QSqlDatabase &db, QSqlQuery &query) {
        query.exec(QStringLiteral("SELECT count(*) FROM answer"));
        const int already = query.next() ? query.value(0).toInt() : 0;
        db.transaction();
        QList<int> ids;
        query.exec(QStringLiteral("SELECT id FROM child ORDER BY id"));
        while (query.next())
            ids << query.value(0).toInt();
        for (int child = int(ids.size()); child < children; ++child) {
            query.prepare(QStringLiteral("INSERT INTO child (name) VALUES (?)"));
            query.addBindValue(QStringLiteral("こども%1").arg(QChar(u'あ' + child)));
            query.exec();
            ids << query.lastInsertId().toInt();
        }
        query.prepare(QStringLiteral("INSERT INTO answer (answered_at, a, b, typed, value, "
                                     "correct, ms, child) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        std::mt19937 random(20040401);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const qint64 span = 60LL * 24 * 3600 * 1000;
        for (int i = already; i < total; ++i) {
            const int a = 1 + int(random() % 9);
            const int b = 1 + int(random() % 9);
            const bool right = random() % 5 != 0;
            const int value = right ? a * b : a * b + 1;
            query.addBindValue(now.addMSecs(-span + span * i / total).toString(Qt::ISODateWithMs));
            query.addBindValue(a);
            query.addBindValue(b);
            query.addBindValue(QString::number(value));
            query.addBindValue(value);
            query.addBindValue(right ? 1 : 0);
            query.addBindValue(800 + int(random() % 8000));
            query.addBindValue(ids.value(i % std::max(1, children), 1));
            query.exec();
        }
        db.commit();
    });
}

void fillTests(int count)
{
    writeClosedRecord(QStringLiteral("bench-tests"), [count](QSqlDatabase &, QSqlQuery &query) {
        query.exec(QStringLiteral("DELETE FROM test"));
        query.prepare(QStringLiteral(
                "INSERT INTO test (taken_at, tbl, kind, ms, right_count, asked, finished, "
                "passed, gold, limit_ms, child) SELECT answered_at, 1 + id % 9, 'agari', 20000, "
                "9, 9, 1, 1, 0, 60000, child FROM answer WHERE id % 333 = 0 LIMIT ?"));
        query.addBindValue(count);
        query.exec();
    });
}

} // namespace bench
