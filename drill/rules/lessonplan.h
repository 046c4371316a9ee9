#pragma once

#include "drill/rules/factrule.h"
#include "drill/rules/localdays.h"
#include "drill/rules/memorymodel.h"
#include "drill/rules/practiceorder.h"

#include <QDateTime>
#include <QList>

#include <array>

namespace tovikbas {

// One answer of the record, as きょうの くく reads it.
struct PastAnswer
{
    QDateTime time; // when it was given
    qint16 a = 0;
    qint16 b = 0;
    bool right = false;
    qint32 ms = 0; // from the question appearing to the answer
};

constexpr int DefaultLessonMinutes = 5;
constexpr int ShortestLessonMinutes = 3;
constexpr int LongestLessonMinutes = 15;
// A learned fact comes back once the model gives it less than this chance of recall: the
// retention FSRS's own scheduler aims at by default.
constexpr double TargetRetention = 0.9;
// New facts a table brings to a lesson: all of it after its presentation, so that each table
// has the most days to be reviewed (five, half a table, left the simulated children of bench/
// with fewer facts, and so did three to five of a table at a time).
constexpr int NewFactsPerLesson = 9;
// Tables a lesson brings whatever its room; a further one comes when the lesson is expected
// to have room for its facts.
constexpr int NewTablesWithoutRoom = 2;
// What the program spends on each question besides the child's answer: the question
// appearing, the praise or correction and the reading shown after it.
constexpr double DefaultPauseSeconds = 5.0;
// A table shown and read aloud at the default speed: the opening words, nine rows and
// "おぼえたかな?".
constexpr double PresentationSeconds = 36.1;
// A table comes again, shown and read aloud at the start of the lesson, once this many of its
// facts were missed the last time they were asked on a new day: forgotten in between, they
// are better heard again as the table than asked one by one and corrected, miss after miss.
constexpr int ForgottenToHearAgain = 3;
// Of such tables, a lesson hears again at most this many, the most forgotten first.
constexpr int TablesHeardAgainAtMost = 2;
// However slow the answers, a lesson asks at least this many questions before its minutes end
// it, so that a slow child's lesson is not used up by a table's presentation.
constexpr int FewestLessonQuestions = 20;

enum class StepKind : qint8 {
    PresentTable, // show and read the whole table: before its first fact is asked, or again
                  // when its facts were forgotten
    Ask,
};

enum class AskReason : qint8 {
    Due,    // learned, and now likely to be forgotten
    New,    // never answered
    Again,  // answered wrong earlier in this lesson
    Filler, // nothing due or new is left: the fact met whose answer gains most
};

struct LessonStep
{
    StepKind kind = StepKind::Ask;
    qint16 table = 0; // for a presentation
    Fact fact;        // for a question
    AskReason reason = AskReason::Due;
    friend bool operator==(const LessonStep &, const LessonStep &) = default;
};

inline constexpr int FactIndex(const Fact &fact)
{
    return (fact.a - 1) * 9 + (fact.b - 1);
}

struct LessonPlan
{
    QDateTime now;
    int minutes = DefaultLessonMinutes;
    quint32 seed = 0;
    // The local days of `now`'s zone, each instant by its own offset.
    LocalDays days;
    // The tables whose facts were forgotten (two at most), shown again; the due facts, the longest
    // unpractised in front; then the new facts, each table's presentation before them, two
    // tables and the next ones too while the lesson is expected to have room for them; then
    // the rest of the due ones if more were due than the lesson is expected to have room for.
    QList<LessonStep> steps;
    // Every fact as the record leaves it: its memory and its last answers, newest first.
    std::array<FactMemory, 81> memories{};
    std::array<QList<Attempt>, 81> recent{};
    // How many questions the lesson is expected to hold, from the child's usual speed.
    int expectedQuestions = 0;

    qint64 dayOf(qint64 utcMs) const;
};

// Today's lesson from the child's answers so far (in any order; the record's order is
// fastest). Days are counted in the time zone of `now`, each answer on its own local date.
// An answer dated after `now` (a clock set back, a dead clock battery) counts as given just
// now: what the child did is not forgotten because the clock went back. The seed makes the
// choice among equals and the order of the new facts, so the same inputs give the same
// lesson.
LessonPlan ComposeLesson(const QList<PastAnswer> &history, const QDateTime &now,
                         int minutes = DefaultLessonMinutes, quint32 seed = 0);

} // namespace tovikbas
