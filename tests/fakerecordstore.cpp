// Stands in for the record store until it is built, for the tests and the benchmark only:
// the answers of each data folder ($XDG_DATA_HOME) kept in memory and summed up as the
// store sums them.
#include "platform/recordstore.h"

#include <QMap>

namespace platform {

namespace {

QMap<QString, QList<AnswerRecord>> &records()
{
    static QMap<QString, QList<AnswerRecord>> all;
    return all;
}

QString folder()
{
    return qEnvironmentVariable("XDG_DATA_HOME");
}

} // namespace

void RecordAnswer(const AnswerRecord &answer)
{
    records()[folder()].append(answer);
}

RecordSummary ReadRecordSummary(const QDate &today, int dayCount)
{
    RecordSummary summary;
    summary.available = true;
    for (int i = 0; i < 81; ++i) {
        summary.facts[size_t(i)].a = qint16(i / 9 + 1);
        summary.facts[size_t(i)].b = qint16(i % 9 + 1);
    }
    QMap<QDate, DayRecord> days;
    for (int d = dayCount - 1; d >= 0; --d)
        days.insert(today.addDays(-d), DayRecord{today.addDays(-d)});
    const QList<AnswerRecord> &answers = records()[folder()];
    for (auto it = answers.crbegin(); it != answers.crend(); ++it) {
        if (it->a < 1 || it->a > 9 || it->b < 1 || it->b > 9)
            continue;
        FactRecord &fact = summary.facts[size_t((it->a - 1) * 9 + (it->b - 1))];
        if (fact.recent.size() < tovikbas::KnownAfterRightInARow)
            fact.recent << tovikbas::Attempt{it->right, it->ms};
        ++fact.asked;
        fact.missed += it->right ? 0 : 1;
        const auto day = days.find(it->atUtc.toLocalTime().date());
        if (day != days.end()) {
            ++day->answers;
            day->right += it->right ? 1 : 0;
        }
    }
    summary.days = days.values();
    return summary;
}

} // namespace platform
