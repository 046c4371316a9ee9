#pragma once

#include "platform/record/attempt.h"
#include "platform/record/schoolproblem.h"
#include "platform/record/testkind.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class QObject;

// The record of every judged answer, one database per user. Writing never holds up the
// child; a record that cannot be kept means no record, and the drills run as before.
namespace platform {

struct AnswerRecord
{
    QDateTime atUtc;
    qint16 a = 0;
    qint16 b = 0;
    QString typed;
    qint16 value = 0; // what the answer box submitted
    bool right = false;
    qint32 ms = 0; // from the question appearing to the answer
    // The timed test or lesson under way when it was given, numbered within this run of the
    // program; 0 for none.
    quint32 run = 0;
};

// Hands the answer to the writer and returns at once; it is the chosen child's.
void RecordAnswer(const AnswerRecord &answer);

// One timed test, finished or stopped; its answers are recorded as answers too.
struct TestRecord
{
    QDateTime atUtc;  // when it ended
    qint16 table = 0; // 1 to 9, 0 for めいじん
    TestKind kind = TestKind::Agari;
    qint32 ms = 0; // the stopwatch: first question to last answer
    qint16 right = 0;
    qint16 asked = 0;      // answered before it ended
    bool finished = false; // false: stopped before the last answer
    bool passed = false;
    bool gold = false;
    qint32 limitMs = 0; // the limit it was taken under
    // Its number within this run of the program, as its answers carry it.
    quint32 run = 0;
};

void RecordTest(const TestRecord &test);

// One きょうの くく, finished or stopped; its answers, given under its run number, are
// linked to it as it is written.
struct LessonRecord
{
    QDateTime startUtc;
    QDateTime endUtc;
    qint16 asked = 0;
    qint16 right = 0;
    bool finished = false; // false: stopped before its time was up
    quint32 run = 0;
};

void RecordLesson(const LessonRecord &lesson);

// One of the chosen child's answers, as the lesson's plan reads it.
struct HistoryAnswer
{
    qint64 atMsUtc = 0; // milliseconds since the epoch
    qint16 a = 0;
    qint16 b = 0;
    bool right = false;
    qint32 ms = 0;
};

// Every answer of the chosen child, oldest first; none without a record.
QList<HistoryAnswer> ReadChildHistory();

// The chosen child's lessons in the month of `month` (local days).
struct LessonMonth
{
    QDate first;             // the month's first day
    QList<int> finishedDays; // finished lessons on each day of the month, from its first
    int minutes = 0;         // all its lessons together, stopped ones too, rounded
};

LessonMonth ReadLessonMonth(const QDate &month);

// What the card shows of a test: passed at all, gold at all, the best passing time.
struct TestBest
{
    bool passed = false;
    bool gold = false;
    qint32 bestMs = 0;
};
// A child who answers. The first one a record gets has no name until a parent gives one.
struct ChildRecord
{
    qint32 id = 0;
    QString name; // empty: not named yet
    friend bool operator==(const ChildRecord &, const ChildRecord &) = default;
};

// Refused: the school's server would not let this login change the class (the computers'
// role may not; a teacher signed in may).
enum class ChildChange { Done, Duplicate, NotFound, LastChild, NoRecord, Refused };

// This run keeps no record because another copy of tovik holds the file (one that could
// not hand over to it: from another session, say), so that its windows can say so.
bool RecordHeldElsewhere();

// Every child, oldest first; none when no record is kept.
QList<ChildRecord> ReadChildren();
// Whether any child has taken a test; false without a record.
bool RecordHasTests();
// Makes id's child the one whose answers are recorded and read from now on, and gives its id:
// an id the record does not know gives the first child, no record 0.
qint32 ChooseRecordChild(qint32 id);
// The name is taken as given: checking it is the caller's. On Done, *id is the new child's.
ChildChange AddChild(const QString &name, qint32 *id = nullptr);
ChildChange RenameChild(qint32 id, const QString &name);
// How many answers the child has; -1 without a record.
int CountChildAnswers(qint32 id);
// Everything of that child's in one transaction; the last child stays.
ChildChange RemoveChild(qint32 id);
// Siblings of different ages: each child's own time limit of each kind of test, in ms, by
// TestKind; where the child has none her class's, and 0 where neither has one and the
// settings' value holds. All 0 without a record.
std::array<qint32, 4> ReadChildLimits(qint32 id);
// 0 gives the child the settings' value again.
ChildChange StoreChildLimit(qint32 id, TestKind kind, qint32 ms);

// A school's class on the record: its children have class numbers.
struct ClassRecord
{
    qint32 id = 0;
    QString name;
    friend bool operator==(const ClassRecord &, const ClassRecord &) = default;
};

struct ClassChild
{
    qint32 id = 0;
    qint32 classId = 0;
    int number = 0; // 出席番号
    QString name;
    QString reading; // kana, empty for none
    friend bool operator==(const ClassChild &, const ClassChild &) = default;
};

// One class of a roster: its children by number, checked before they come here.
struct RosterClass
{
    QString name;
    QList<ClassChild> children; // id and classId unused
};

struct RosterChange
{
    bool done = false;
    QString error; // why nothing changed, when not done
    bool refused = false; // the school's server refused it to the computers' login
    int added = 0;
    int renamed = 0;   // a name or reading changed by number
    int unchanged = 0;
    int notInList = 0; // the class's children the list did not have, kept as they were
    QList<ClassRecord> classes; // those the list named, after the change
};

// Every class, by name; none without a record.
QList<ClassRecord> ReadClasses();
// A class's children in class-number order.
QList<ClassChild> ReadClassChildren(qint32 classId);
// The classes made where they are new, and their children added or renamed by number, all in
// one transaction: nothing changes unless all of it can. A child is never removed.
RosterChange ImportRoster(const QList<RosterClass> &classes);
// The class's limits by TestKind, 0 where the settings' value holds; a child's own limits go
// before them (ReadChildLimits gives what holds for the child).
std::array<qint32, 4> ReadClassLimits(qint32 classId);
ChildChange StoreClassLimit(qint32 classId, TestKind kind, qint32 ms);

struct FactRecord
{
    qint16 a = 0;
    qint16 b = 0;
    // The latest answers, newest first (as many as the rule looks at).
    QList<Attempt> recent;
    int asked = 0;
    int missed = 0;
};

struct DayRecord
{
    QDate day; // local date
    int answers = 0;
    int right = 0;
};

struct RecordSummary
{
    bool available = false; // false: no record is kept (or it cannot be read)
    // No record is kept because another copy of tovik holds the file.
    bool heldElsewhere = false;
    // Not empty: the record is kept, but reading it failed for this reason.
    QString readError;
    // Not empty: a damaged record was set aside under this name during this run, and the
    // new record began with the answers that could still be read from it.
    QString damagedFile;
    int answersKept = 0;
    // facts[(a - 1) * 9 + (b - 1)] for a, b from 1 to 9.
    std::array<FactRecord, 81> facts{};
    // The days from today - (dayCount - 1) to today, oldest first, also those without answers.
    QList<DayRecord> days;
    // tests[TestIndex(table, kind)].
    std::array<TestBest, 28> tests{};
    // The latest tests, newest first.
    QList<TestRecord> latestTests;
};

// One row of a class's 九九検定表: a child's facts, tests and days.
struct ClassSheetRow
{
    ClassChild child;
    // facts[(a - 1) * 9 + (b - 1)], as in RecordSummary.
    std::array<FactRecord, 81> facts{};
    std::array<TestBest, 28> tests{};
    int daysThisWeek = 0; // local days with an answer, from the week's first day
    QDate lastDay;        // the last local day with an answer; null for none
};

struct ClassSheet
{
    bool available = false; // false: no record, or it cannot be read
    QList<ClassSheetRow> rows; // in class-number order
};

// The whole class, read after every answer handed over so far is written.
ClassSheet ReadClassSheet(qint32 classId, const QDate &weekStart);

constexpr int LatestTestCount = 6;

// What the card shows, read after every answer handed over so far is written.
// What the card shows of the chosen child, read after every answer handed over so far is
// written.
RecordSummary ReadRecordSummary(const QDate &today, int dayCount = 14);

// One recorded answer as a file of the record shows it.
struct ExportedAnswer
{
    qint64 atMsUtc = 0; // milliseconds since the epoch
    qint16 a = 0;
    qint16 b = 0;
    QString typed;
    bool right = false;
    qint32 ms = 0;
    QString child;    // empty where the record keeps no children
    QString testKind; // あがり and the like, of the test it was given in; empty for none
    qint16 testTable = 0; // that test's table, 0 for めいじん
};

// Every answer handed over so far, oldest first, a few thousand at a time on the record's
// own thread, between the answers still being written: neither side waits for the other.
// take gets each batch there and returns false to stop; end follows, there too, with false
// when no record is kept or it cannot be read. Returns at once.
void ReadAllAnswers(std::function<bool(const QList<ExportedAnswer> &)> take,
                    std::function<void(bool readable)> end);

// A school's record on its server (the setting Record): what the teacher's page shows of it.
struct ComputerState
{
    QString name; // the host's name and its queue's own id
    QDateTime lastContactUtc;
    int waiting = 0; // rows it still held then
};

struct SchoolStatus
{
    bool school = false; // false: the record is this computer's own file
    bool reachable = false;
    // Why the server cannot be used, in words; empty while all is well. The answers go on
    // into this computer's queue meanwhile.
    QString problem;
    SchoolProblem problemKind = SchoolProblem::None;
    QString uri;      // the setting as written; AddressShown before it is shown
    QString computer; // this computer's name among the computers
    int waiting = -1; // this computer's rows not yet on the server, -1 unknown
    // Every computer the server has heard from, by name; empty while it is away.
    QList<ComputerState> computers;
};

SchoolStatus ReadSchoolStatus();
// Whether the record is a school's server's rather than this computer's own file.
bool RecordOnSchoolServer();

// A school's teacher signed in behind the parent's hold with her own login to the server,
// beside the computers' one: until she signs out, every change of the class (the class list,
// the limits, the children) and the class's reads go through it. The computers' role may not
// change the class, so without it those changes are refused (ChildChange::Refused).
struct TeacherSignIn
{
    bool signedIn = false;
    QString teacher; // the login signed in; empty when refused
    // What the teacher's page says: who is signed in, or why not with the server's reason.
    QString message;
};

// Opens the teacher's connection on the record's thread and returns at once; done runs on
// the GUI thread afterwards, while context lives. An empty password lets libpq find it in
// ~/.pgpass or a service file; one given is kept in memory only, until SignOutTeacher. A
// refused login leaves the computers' role alone, as before.
void SignInTeacher(const QString &user, const QString &password, QObject *context,
                   std::function<void(const TeacherSignIn &)> done);
// Drops the teacher's connection and forgets her password.
void SignOutTeacher();
// The teacher signed in now; empty for none.
QString SignedInTeacher();
// What a change refused to the computers' login tells the teacher.
QString TeacherSignInNeeded();

// Every answer of a school's class: child by child in class-number order, each child's oldest
// first, read from the server a page at a time together with this computer's rows not yet
// sent, each once, on the record's thread between its other work (as ReadAllAnswers). end
// follows the last batch, there too, with false and why when the server cannot be read.
void ReadClassAnswers(qint32 classId, std::function<bool(const QList<ExportedAnswer> &)> take,
                      std::function<void(bool readable, const QString &why)> end);

// The file: $XDG_DATA_HOME/Mivalo/tovik.sqlite (~/.local/share/Mivalo/tovik.sqlite).
QString RecordFilePath();
// Opens the record now, off the GUI thread, so that a second copy of the program finds the
// file taken; the first answer or read does the same.
void StartRecordStore();
// Writes what was handed over, then closes the file; the next use opens it again, at the
// place the environment names then.
void CloseRecordStore();

} // namespace platform
