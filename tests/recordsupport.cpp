#include "recordsupport.h"

#include "drill/factrule.h"
#include "platform/recordstore.h"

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

} // namespace testsupport
