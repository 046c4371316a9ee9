#pragma once

#include "drill/stage.h"

#include "platform/record/recordstore.h"

#include <QList>
#include <QString>

// Brothers and sisters on one computer: which child answers now, and the names they go by.
namespace tovikbas {

// What a child not yet named is called where a name must show.
QString UnnamedChildName();
QString ShownName(const platform::ChildRecord &child);

enum class NameProblem { None, Empty, TooLong, NotALetter, Duplicate };
constexpr int LongestChildName = 10;
// The name as it is kept: full-width latin and half-width kana made plain, blanks at the ends
// dropped and those inside made one.
QString CleanChildName(const QString &typed);
// Of a cleaned name, against the names the other children go by.
NameProblem CheckChildName(const QString &name, const QList<platform::ChildRecord> &others);
// For the parent, short.
QString NameProblemText(NameProblem problem);

// Reads the stored choice and settles it against the record: an unknown or missing child is
// the first one. Part of the start-up, after the settings.
void LoadChild();
// The settings store's text for the current child.
QString StoredChildValue();
void ForgetChildren();

// The children as the record has them, oldest first; none without a record.
const QList<platform::ChildRecord> &Children();
qint32 CurrentChild();
// The current child's name, empty when it has none yet.
QString CurrentChildName();
// False, and nothing changes, while a child answers.
bool ChooseChild(qint32 id);
// Reads the children again after a parent changed them; the current one stays if it is there.
void ChildrenEdited();

// The current child's time limit of a kind of test, in whole seconds: their own, or where
// they have none, the settings' one (LimitSeconds).
int ChildLimitSeconds(platform::TestKind kind);
// Gives the current child a limit of their own; without a record, the settings' one changes.
// Refused: a school's server keeps the class, and no teacher is signed in.
platform::ChildChange StoreChildLimitSeconds(platform::TestKind kind, int seconds);

} // namespace tovikbas
