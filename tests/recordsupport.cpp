#include "recordsupport.h"

#include "drill/factrule.h"
#include "platform/recorddatabase.h"
#include "platform/recordstore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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

void makeRecordAtVersion(const QString &path, int version, const QStringList &answers)
{
    const QString connection = QStringLiteral("earlier-version");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot make %s", qPrintable(path));
        QSqlQuery query(db);
        auto run = [&query](const QString &sql) {
            if (!query.exec(sql))
                qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        };
        // As the program of that version wrote it: in its write-ahead log mode.
        run(QStringLiteral("PRAGMA journal_mode = WAL"));
        for (int step = 0; step < version; ++step) {
            for (const QString &statement : platform::RecordDatabase::MigrationSteps().at(step))
                run(statement);
        }
        run(QStringLiteral("PRAGMA user_version = %1").arg(version));
        static const QRegularExpression spelled(QStringLiteral("^(\\d)×(\\d) ([rw]) (\\d+)$"));
        for (const QString &answer : answers) {
            const auto match = spelled.match(answer);
            if (!match.hasMatch() || version < 1)
                qFatal("cannot put the answer '%s' in a file of version %d", qPrintable(answer),
                       version);
            const int a = match.captured(1).toInt();
            const int b = match.captured(2).toInt();
            const bool right = match.captured(3) == QLatin1String("r");
            const int value = right ? a * b : a * b + 1;
            run(QStringLiteral("INSERT INTO answer (answered_at, a, b, typed, value, correct, ms) "
                               "VALUES ('%1', %2, %3, '%4', %4, %5, %6)")
                        .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))
                        .arg(a)
                        .arg(b)
                        .arg(value)
                        .arg(right ? 1 : 0)
                        .arg(match.captured(4)));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace testsupport
