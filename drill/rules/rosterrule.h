#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A school's class list as the teacher brings it: one child a line, by class number.
namespace tovikbas {

// Names and readings as schools write them: with a class number or a second name, longer
// than the family's.
constexpr int LongestRosterName = 20;
// Longer lines are no class list.
constexpr int LongestRosterLine = 1024;
constexpr int MostRosterLines = 1000;

struct RosterEntry
{
    int number = 0;    // 出席番号, from 1
    QString name;      // as the plate shows it
    QString reading;   // kana, empty when the list gives none
    QString className; // empty when the list names none
    int line = 0;      // where it stood, from 1
    friend bool operator==(const RosterEntry &, const RosterEntry &) = default;
};

struct Roster
{
    QList<RosterEntry> entries; // in the list's order
    // Empty when the whole list can be taken; otherwise the first fault, for the teacher.
    QString error;
    int errorLine = 0; // 0 when the fault is the file's, not one line's
};

// The lines of a CSV (RFC 4180 quotes, comma or tab between the cells) already decoded:
// 出席番号, 名前, and optionally よみ and クラス, with or without a header line naming
// them. Any fault refuses the whole list.
Roster ParseRoster(const QStringList &lines);

// A letter a family's child's name may hold: latin, kana and kanji, and the marks that join
// names (Anne-Marie, O'Neil, ジョン・ポール, kana's long vowel) and blanks.
bool ChildNameLetter(char32_t c);

// A roster's name or reading made plain as the family's names are: full-width latin and
// digits and half-width kana made plain, blanks at the ends dropped and those inside made one.
QString CleanRosterText(const QString &text);
// Why a cleaned name cannot be a child's in a class; empty when it can. Digits and blanks are
// letters here, unlike the family's names.
QString RosterNameProblem(const QString &name);
// The same for a reading: kana and blanks only.
QString RosterReadingProblem(const QString &reading);
// The same for a class's name: 20 characters of any letters, digits and blanks.
QString ClassNameProblem(const QString &name);

} // namespace tovikbas
