#include "children.h"

#include "drill/rules/rosterrule.h"
#include "drill/rules/testrule.h"
#include "drill/testlimits.h"
#include "drilllisteners.h"
#include "tovikbas.h"

#include "platform/settingsstore.h"

#include <algorithm>

namespace tovikbas {

namespace {

qint32 g_child = 0;
// As found in the store: kept as it was while no record is there to settle it.
QString g_storedChild;
QList<platform::ChildRecord> g_children;

} // namespace

QString UnnamedChildName()
{
    return QStringLiteral("なまえ なし");
}

QString ShownName(const platform::ChildRecord &child)
{
    return child.name.isEmpty() ? UnnamedChildName() : child.name;
}

QString CleanChildName(const QString &typed)
{
    // A class's names are cleaned the same way, so one child reads alike in both.
    return CleanRosterText(typed);
}

NameProblem CheckChildName(const QString &name, const QList<platform::ChildRecord> &others)
{
    const QList<uint> codes = name.toUcs4();
    if (codes.isEmpty())
        return NameProblem::Empty;
    if (codes.size() > LongestChildName)
        return NameProblem::TooLong;
    if (!std::all_of(codes.begin(), codes.end(),
                     [](uint c) { return tovikbas::ChildNameLetter(char32_t(c)); })
        || !QChar::isLetter(char32_t(codes.front())))
        return NameProblem::NotALetter;
    const QString folded = name.toCaseFolded();
    for (const platform::ChildRecord &other : others) {
        if (ShownName(other).toCaseFolded() == folded)
            return NameProblem::Duplicate;
    }
    return NameProblem::None;
}

QString NameProblemText(NameProblem problem)
{
    switch (problem) {
    case NameProblem::None:
        return QString();
    case NameProblem::Empty:
        return QStringLiteral("名前を入れてください。");
    case NameProblem::TooLong:
        return QStringLiteral("名前は%1文字までです。").arg(LongestChildName);
    case NameProblem::NotALetter:
        return QStringLiteral("かな・漢字・ローマ字で入れてください。");
    case NameProblem::Duplicate:
        return QStringLiteral("同じ名前の子がもういます。");
    }
    return QString();
}

void LoadChild()
{
    g_storedChild = platform::GetSetting(platform::ProgramApplication(), platform::ProgramSection(),
                                         QStringLiteral("Child"));
    bool ok = false;
    const qint32 stored = g_storedChild.trimmed().toInt(&ok);
    g_child = platform::ChooseRecordChild(ok ? stored : 0);
    g_children = platform::ReadChildren();
}

QString StoredChildValue()
{
    if (g_child == 0)
        return g_storedChild;
    return QLatin1Char(' ') + QString::number(g_child);
}

void ForgetChildren()
{
    g_child = 0;
    g_storedChild.clear();
    g_children.clear();
}

const QList<platform::ChildRecord> &Children()
{
    return g_children;
}

qint32 CurrentChild()
{
    return g_child;
}

QString CurrentChildName()
{
    for (const platform::ChildRecord &child : std::as_const(g_children)) {
        if (child.id == g_child)
            return child.name;
    }
    return QString();
}

bool ChooseChild(qint32 id)
{
    if (stage().answering())
        return false;
    if (id != g_child) {
        g_child = platform::ChooseRecordChild(id);
        stage().showWhoAnswers();
        tell::ChildrenChanged();
    }
    return true;
}

void ChildrenEdited()
{
    g_children = platform::ReadChildren();
    // A child removed leaves the record at its first one.
    g_child = platform::ChooseRecordChild(g_child);
    stage().showWhoAnswers();
    tell::ChildrenChanged();
}

int ChildLimitSeconds(TestKind kind)
{
    const qint32 ms = g_child != 0 ? platform::ReadChildLimits(g_child)[size_t(kind)] : 0;
    if (ms < LowestLimitSeconds * 1000 || ms > HighestLimitSeconds * 1000)
        return LimitSeconds(kind);
    return ms / 1000;
}

platform::ChildChange StoreChildLimitSeconds(TestKind kind, int seconds)
{
    if (g_child == 0)
        return StoreLimitSeconds(kind, seconds) ? platform::ChildChange::Done
                                                : platform::ChildChange::NoRecord;
    seconds = std::clamp(seconds, LowestLimitSeconds, HighestLimitSeconds);
    return platform::StoreChildLimit(g_child, kind, seconds * 1000);
}

} // namespace tovikbas
