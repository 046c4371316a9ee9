// The kinds of timed test: their names, their spellings in the record, their places.
#include "drill/rules/testkind.h"

namespace tovikbas {

QString KindName(TestKind kind)
{
    switch (kind) {
    case TestKind::Agari:
        return QStringLiteral("あがり");
    case TestKind::Sagari:
        return QStringLiteral("さがり");
    case TestKind::Barabara:
        return QStringLiteral("バラバラ");
    case TestKind::Meijin:
        break;
    }
    return QStringLiteral("めいじん");
}

// The enum's value is the index into keys, so the spellings must stay in the order Agari = 0 to
// Meijin = 3.
QString KindKey(TestKind kind)
{
    static const char *const keys[] = {"agari", "sagari", "barabara", "meijin"};
    return QLatin1String(keys[int(kind)]);
}

bool KindFromKey(const QString &key, TestKind &kind)
{
    for (const TestKind k :
         {TestKind::Agari, TestKind::Sagari, TestKind::Barabara, TestKind::Meijin}) {
        if (KindKey(k) == key) {
            kind = k;
            return true;
        }
    }
    // kind keeps whatever the caller put there when no spelling matches.
    return false;
}

// Each table takes three places: table 2 with Sagari gives (2 - 1) * 3 + 1 = 4, and table 9 with
// Barabara gives 26, just below MeijinIndex.
int TestIndex(qint16 table, TestKind kind)
{
    return kind == TestKind::Meijin ? MeijinIndex : (table - 1) * TableKinds + int(kind);
}

} // namespace tovikbas
