#include "recordsupport.h"

#include "drill/rules/factrule.h"
#include "platform/record/recorddatabase.h"
#include "platform/record/recordstore.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <QRegularExpression>
#include <QtTest>

namespace testsupport {

void recordAnswers(int a, int b, const QString &spelled, int daysAgo)
{
    const QStringList words = spelled.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A second apart, the last one just now, so that the order is the order written.
    QDateTime at = QDateTime::currentDateTimeUtc().addDays(-daysAgo).addSecs(-words.size());
    for (const QString &word : words) {
        const bool right = word.front() == QLatin1Char('r');
        const qint16 value = qint16(right ? a * b : a * b + 1);
        platform::RecordAnswer({at, qint16(a), qint16(b), QString::number(value), value, right,
                                qint32(word.mid(1).toDouble() * 1000)});
        at = at.addSecs(1);
    }
}

void recordStates(const QString &picture)
{
    const QString cells = QString(picture).remove(QRegularExpression(QStringLiteral("\\s")));
    if (cells.size() != 81)
        qFatal("a picture of the card has 81 cells, not %lld", qlonglong(cells.size()));
    for (int i = 0; i < 81; ++i) {
        const int a = i / 9 + 1;
        const int b = i % 9 + 1;
        switch (cells[i].toLatin1()) {
        case 'p':
            recordAnswers(a, b, QStringLiteral("r2"));
            break;
        case 'a':
            recordAnswers(a, b, QStringLiteral("r2 w3"));
            break;
        case 'k':
            recordAnswers(a, b, QStringLiteral("r2 r2 r2"));
            break;
        default:
            break;
        }
    }
}

namespace {

// Runs the statements in order on path; the rows of the last one, columns joined by '|'.
QStringList runOn(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("testsupport-record");
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            if (!query.exec(statement))
                qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        }
        while (query.isSelect() && query.next()) {
            QStringList columns;
            for (int i = 0; i < query.record().count(); ++i)
                columns << query.value(i).toString();
            rows << columns.join(QLatin1Char('|'));
        }
        query = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

} // namespace

void makeRecordAtVersion(const QString &path, int version, const QStringList &statements)
{
    QDir().mkpath(QFileInfo(path).path());
    QStringList all{QStringLiteral("PRAGMA journal_mode = WAL")};
    for (int step = 0; step < version; ++step)
        all << platform::RecordDatabase::migrationSteps().at(step);
    all << QStringLiteral("PRAGMA user_version = %1").arg(version) << statements;
    runOn(path, all);
}

QStringList recordRows(const QString &path, const QString &sql)
{
    return runOn(path, {sql});
}

PagesToDamage::PagesToDamage(const QString &path, const QStringList &tablesAndIndexes)
    : m_path(path),
      m_pageSize(recordRows(path, QStringLiteral("PRAGMA page_size")).value(0).toInt())
{
    for (const QString &name : tablesAndIndexes) {
        const QStringList pages = recordRows(
                path,
                QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND pagetype = 'leaf'")
                        .arg(name));
        if (pages.isEmpty() || m_pageSize == 0)
            qFatal("%s has no pages in %s", qPrintable(name), qPrintable(path));
        m_pages << pages;
    }
}

void PagesToDamage::strike() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite))
        qFatal("cannot open %s", qPrintable(m_path));
    for (const QString &page : m_pages) {
        file.seek(qint64(page.toInt() - 1) * m_pageSize);
        file.write(QByteArray(m_pageSize, '\xa5'));
    }
}

void recordPassedTest(int table, platform::TestKind kind, int ms, bool gold)
{
    platform::TestRecord record;
    record.atUtc = QDateTime::currentDateTimeUtc();
    record.table = qint16(table);
    record.kind = kind;
    record.ms = ms;
    record.right = record.asked = 9;
    record.finished = record.passed = true;
    record.gold = gold;
    record.limitMs = 30000;
    platform::RecordTest(record);
}

void fillWithAnswers(const QString &path)
{
    recordRows(path,
               QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < 20000) INSERT INTO answer (answered_at, a, b, typed, "
                              "value, correct, ms, child) SELECT strftime('%Y-%m-%dT%H:%M:%fZ', "
                              "'now', '-' || i || ' seconds'), i % 9 + 1, i / 9 % 9 + 1, 'x', "
                              "i % 90, i % 3 > 0, 500 + i, 1 FROM n"));
}

} // namespace testsupport
