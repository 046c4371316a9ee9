#include "drill/rules/testrule.h"

#include <algorithm>
#include <cmath>

namespace tovikbas {


QString TestName(qint16 table, TestKind kind)
{
    if (kind == TestKind::Meijin)
        return QStringLiteral("くく めいじん");
    return QStringLiteral("%1のだん %2").arg(table).arg(KindName(kind));
}

QList<Fact> TestOrder(qint16 table, TestKind kind, const Draw &draw)
{
    QList<Fact> order;
    switch (kind) {
    case TestKind::Agari:
        for (qint16 b = 1; b <= 9; ++b)
            order << Fact{table, b};
        break;
    case TestKind::Sagari:
        for (qint16 b = 9; b >= 1; --b)
            order << Fact{table, b};
        break;
    case TestKind::Barabara:
        for (qint16 b = 1; b <= 9; ++b)
            order << Fact{table, b};
        ShuffleFacts(order, draw);
        break;
    case TestKind::Meijin:
        for (qint16 a = 1; a <= 9; ++a) {
            for (qint16 b = 1; b <= 9; ++b)
                order << Fact{a, b};
        }
        ShuffleFacts(order, draw);
        break;
    }
    return order;
}

int DefaultLimitSeconds(TestKind kind)
{
    // About three seconds a fact up and four down: reading the question, recalling and
    // typing two digits and Enter. Mixed facts cannot be counted on from the one before.
    switch (kind) {
    case TestKind::Agari:
        return 30;
    case TestKind::Sagari:
        return 35;
    case TestKind::Barabara:
        return 40;
    case TestKind::Meijin:
        break;
    }
    return 360;
}

QString LimitKey(TestKind kind)
{
    static const char *const keys[] = {"TestLimitAgari", "TestLimitSagari", "TestLimitBarabara",
                                       "TestLimitMeijin"};
    return QLatin1String(keys[int(kind)]);
}

TestOutcome JudgeTest(int right, int asked, int count, qint32 ms, qint32 limitMs)
{
    // Judged on the time the stopwatch showed the child, in tenths.
    const qint64 shown = qint64(std::max<qint32>(ms, 0)) / 100 * 100;
    TestOutcome outcome;
    outcome.passed = count > 0 && asked == count && right == count && shown <= limitMs;
    outcome.gold = outcome.passed && shown * 100 <= qint64(limitMs) * GoldPercent;
    return outcome;
}

QString SecondsText(qint32 ms)
{
    const qint32 tenths = std::max<qint32>(ms, 0) / 100;
    return QStringLiteral("%1.%2びょう").arg(tenths / 10).arg(tenths % 10);
}

} // namespace tovikbas
