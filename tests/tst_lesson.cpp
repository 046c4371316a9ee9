// きょうの くく: the lesson chosen from the child's record, and the lesson as it is given.
#include "drill/rules/lessonplan.h"
#include "drill/rules/lessonsession.h"
#include "drill/rules/textbookorder.h"

#include <QtTest>

#include <algorithm>
#include <ctime>
#include <random>

using namespace tovikbas;

Q_DECLARE_METATYPE(tovikbas::AskReason)

namespace {

const QDateTime Start(QDate(2026, 11, 2), QTime(17, 0), Qt::UTC);

QDateTime dayAt(int day, int minute = 0)
{
    return Start.addDays(day).addSecs(60 * minute);
}

void answer(QList<PastAnswer> &history, qint16 a, qint16 b, const QDateTime &at, bool right = true,
            qint32 ms = 1500)
{
    history << PastAnswer{at, a, b, right, ms};
}

// Tables 5 and 2 met long ago, 3 half met; a few facts shaky.
QList<PastAnswer> richRecord()
{
    QList<PastAnswer> history;
    for (int day = 0; day < 6; ++day) {
        for (qint16 b = 1; b <= 9; ++b) {
            answer(history, 5, b, dayAt(day, b));
            answer(history, 2, b, dayAt(day, 10 + b), b != 7 || day % 2 == 0, b == 8 ? 6000 : 1500);
        }
    }
    for (qint16 b = 1; b <= 4; ++b)
        answer(history, 3, b, dayAt(9, b), b != 3, 3000);
    return history;
}

// Gives the lesson, every answer right in `seconds` except the question numbers in `wrong`
// (from 0), and returns each question asked, with its reason.
QList<LessonStep> giveLesson(LessonSession &session, QList<PastAnswer> *history,
                             const QDateTime &now, double seconds = 1.5,
                             const QList<int> &wrong = {}, int *presentations = nullptr)
{
    QList<LessonStep> asked;
    while (!session.finished()) {
        const LessonStep step = session.next();
        if (step.kind == StepKind::PresentTable) {
            session.presented(20);
            if (presentations)
                ++*presentations;
            continue;
        }
        const bool right = !wrong.contains(int(asked.size()));
        asked << step;
        if (history)
            answer(*history, step.fact.a, step.fact.b,
                   now.addMSecs(qint64(session.elapsedSeconds() * 1000)), right,
                   qint32(seconds * 1000));
        session.answer(right, seconds);
    }
    return asked;
}

} // namespace

class LessonTest : public QObject
{
    Q_OBJECT

private slots:
    // Local days in a zone with summer time; the other cases are in UTC.
    void initTestCase();
    void textbookOrder();
    void emptyRecordStartsWithTheFiveTable();
    void newTablesComeInTextbookOrderDayByDay();
    void richRecordAsksTheLongestUnpractisedFirst();
    void knownFactComesBackWhenDue();
    void newFactsEnter_data();
    void newFactsEnter();
    void answersFromTheFutureCountAsJustNow_data();
    void answersFromTheFutureCountAsJustNow();
    void answersFallOnTheirOwnLocalDate_data();
    void answersFallOnTheirOwnLocalDate();
    void sameInputsGiveTheSameLesson();
    void minutesAreKeptInRange_data();
    void minutesAreKeptInRange();
    void wrongAnswerComesBackAfterAFewOthers_data();
    void wrongAnswerComesBackAfterAFewOthers();
    void missNearTheEndWaitsForTheNextLesson_data();
    void missNearTheEndWaitsForTheNextLesson();
    void factMissedAgainWaitsForTheNextLesson_data();
    void factMissedAgainWaitsForTheNextLesson();
    void fillerSpreadsOverTheFactsMet();
    void forgottenTableIsHeardAgainFirst_data();
    void forgottenTableIsHeardAgainFirst();
    void lessonEndsWhenTheMinutesAreUsed_data();
    void lessonEndsWhenTheMinutesAreUsed();
    void summaryCountsFirstMetAndHanamaru();
};

void LessonTest::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

void LessonTest::textbookOrder()
{
    QCOMPARE(TextbookOrder, (std::array<qint16, 9>{5, 2, 3, 4, 6, 7, 8, 9, 1}));
    QCOMPARE(TextbookPlace(5), 0);
    QCOMPARE(TextbookPlace(1), 8);
    QCOMPARE(TextbookPlace(0), -1);
    QCOMPARE(TextbookPlace(10), -1);
}

void LessonTest::emptyRecordStartsWithTheFiveTable()
{
    const LessonPlan plan = ComposeLesson({}, Start, 5, 7);
    QVERIFY(plan.steps.size() >= 1 + NewFactsPerLesson);
    QCOMPARE(plan.steps.front().kind, StepKind::PresentTable);
    QCOMPARE(plan.steps.front().table, qint16(5));
    QList<qint16> multipliers;
    for (qsizetype i = 1; i <= NewFactsPerLesson; ++i) {
        QCOMPARE(plan.steps[i].kind, StepKind::Ask);
        QCOMPARE(plan.steps[i].reason, AskReason::New);
        QCOMPARE(plan.steps[i].fact.a, qint16(5));
        multipliers << plan.steps[i].fact.b;
    }
    std::sort(multipliers.begin(), multipliers.end());
    QCOMPARE(multipliers, (QList<qint16>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // With room left in the minutes the next table follows, shown before its facts.
    if (plan.steps.size() > 1 + NewFactsPerLesson) {
        QCOMPARE(plan.steps[1 + NewFactsPerLesson].kind, StepKind::PresentTable);
        QCOMPARE(plan.steps[1 + NewFactsPerLesson].table, TextbookOrder[1]);
        for (qsizetype i = 2 + NewFactsPerLesson; i < plan.steps.size(); ++i)
            QCOMPARE(plan.steps[i].fact.a, TextbookOrder[1]);
    }

    LessonSession session(plan);
    QCOMPARE(session.next().kind, StepKind::PresentTable);
    session.answer(true, 1); // an answer while the table is shown changes nothing
    QCOMPARE(session.next().kind, StepKind::PresentTable);
    session.presented(30);
    QCOMPARE(session.elapsedSeconds(), 30.0);
    QCOMPARE(session.next().fact, plan.steps[1].fact);
}

void LessonTest::newTablesComeInTextbookOrderDayByDay()
{
    QList<PastAnswer> history;
    QList<qint16> presented;
    for (int day = 0; day < 20; ++day) {
        const LessonPlan plan = ComposeLesson(history, dayAt(day), 5, quint32(day));
        for (const LessonStep &step : plan.steps) {
            if (step.kind == StepKind::PresentTable)
                presented << step.table;
        }
        LessonSession session(plan);
        const QList<LessonStep> asked = giveLesson(session, &history, dayAt(day), 2.5);
        QVERIFY2(asked.size() >= 20, qPrintable(QString::number(asked.size())));
    }
    QCOMPARE(presented, QList<qint16>(TextbookOrder.begin(), TextbookOrder.end()));
    // A table a lesson: every fact met within the first two weeks, however many were due.
    const LessonPlan plan = ComposeLesson(history, dayAt(20), 5, 1);
    for (const FactMemory &memory : plan.memories)
        QVERIFY(memory.met());
}

void LessonTest::richRecordAsksTheLongestUnpractisedFirst()
{
    const QList<PastAnswer> history = richRecord();
    const QDateTime now = dayAt(12);
    const LessonPlan plan = ComposeLesson(history, now, 5, 3);
    const qint64 nowMs = now.toMSecsSinceEpoch();

    QList<int> due;
    QList<Fact> fresh;
    // Table 3 was met already: only further tables are shown, after table 3's facts and in
    // the textbook's order.
    qsizetype nextTable = 3;
    qint16 shownTable = 0;
    for (const LessonStep &step : plan.steps) {
        if (step.kind == StepKind::PresentTable) {
            QCOMPARE(step.table, TextbookOrder[size_t(nextTable++)]);
            QCOMPARE(fresh.size(), 5);
            shownTable = step.table;
            continue;
        }
        if (step.reason == AskReason::New && shownTable == 0)
            fresh << step.fact;
        else if (step.reason == AskReason::New)
            QCOMPARE(step.fact.a, shownTable);
        else
            due << FactIndex(step.fact);
    }
    std::sort(fresh.begin(), fresh.end(), [](const Fact &x, const Fact &y) { return x.b < y.b; });
    QCOMPARE(fresh, (QList<Fact>{{3, 5}, {3, 6}, {3, 7}, {3, 8}, {3, 9}}));

    // Exactly the facts under the target, each once, the least likely recalled first.
    QList<int> under;
    for (int i = 0; i < 81; ++i) {
        if (plan.memories[size_t(i)].met()
            && plan.memories[size_t(i)].retrievabilityAt(nowMs) < TargetRetention)
            under << i;
    }
    QVERIFY(!under.isEmpty());
    QList<int> sortedDue = due;
    std::sort(sortedDue.begin(), sortedDue.end());
    QCOMPARE(sortedDue, under);
    const qsizetype firstNew =
            std::find_if(plan.steps.begin(), plan.steps.end(),
                         [](const LessonStep &s) { return s.reason == AskReason::New; })
            - plan.steps.begin();
    // The longest unpractised first, among the same moment the least likely recalled.
    for (qsizetype i = 1; i < firstNew; ++i) {
        const FactMemory &earlier = plan.memories[size_t(due[i - 1])];
        const FactMemory &later = plan.memories[size_t(due[i])];
        QVERIFY(earlier.lastMs <= later.lastMs);
        if (earlier.lastMs == later.lastMs)
            QVERIFY(earlier.retrievabilityAt(nowMs) <= later.retrievabilityAt(nowMs));
    }
    // Tables 5 and 2, practised days before table 3, come before it.
    const auto firstOfThree =
            std::find_if(due.begin(), due.end(), [](int f) { return f / 9 == 2; });
    QVERIFY(firstOfThree != due.end());
    QVERIFY(std::all_of(firstOfThree, due.end(), [](int f) { return f / 9 == 2; }));
    QVERIFY(firstOfThree != due.begin());
}

void LessonTest::knownFactComesBackWhenDue()
{
    // 5 × 3 answered right three times in one evening, a little slowly; the rest of the
    // table answered much more often, so that only 5 × 3 can fall due.
    QList<PastAnswer> history;
    for (int i = 0; i < 3; ++i)
        answer(history, 5, 3, dayAt(0, i * 3), true, 3000);
    for (int day = 0; day < 40; day += 3) {
        for (qint16 b = 1; b <= 9; ++b) {
            if (b != 3)
                answer(history, 5, b, dayAt(day, 20 + b), true, 1500);
        }
    }
    for (const qint16 b : {1, 2, 3, 4, 5, 6, 7, 8, 9})
        answer(history, 2, b, dayAt(0, 40 + b), true, 1500);

    auto dueIn = [&](int day) {
        QList<PastAnswer> before;
        for (const PastAnswer &a : history) {
            if (a.time < dayAt(day))
                before << a;
        }
        const LessonPlan plan = ComposeLesson(before, dayAt(day), 5, 9);
        for (const LessonStep &step : plan.steps) {
            if (step.reason == AskReason::Due && step.fact == Fact{5, 3})
                return true;
        }
        return false;
    };
    QVERIFY(!dueIn(1));
    QVERIFY(!dueIn(3));
    QVERIFY(dueIn(7));
    QVERIFY(dueIn(10));
}

void LessonTest::newFactsEnter_data()
{
    QTest::addColumn<int>("tablesMet"); // the first ones of the textbook's order, yesterday
    QTest::addColumn<int>("ms");        // how long each of their answers took
    QTest::addColumn<QList<qint16>>("entering");

    // The next tables of the textbook's order, each presented before its facts: two, and a
    // further one only while the lesson is expected to have room for its facts beside the due
    // ones.
    QTest::newRow("no record: the five table, and the two with room")
            << 0 << 0 << QList<qint16>{5, 2};
    QTest::newRow("the five met by a quick child: three more")
            << 1 << 1500 << QList<qint16>{2, 3, 4};
    QTest::newRow("the five met by a slow child: two, whatever the room")
            << 1 << 9000 << QList<qint16>{2, 3};
    QTest::newRow("four tables met: the second unit begins") << 4 << 1500 << QList<qint16>{6, 7, 8};
    QTest::newRow("all but the one met: the one last") << 8 << 1500 << QList<qint16>{1};
}

void LessonTest::newFactsEnter()
{
    QFETCH(int, tablesMet);
    QFETCH(int, ms);
    QFETCH(QList<qint16>, entering);
    QList<PastAnswer> history;
    for (int t = 0; t < tablesMet; ++t) {
        for (qint16 b = 1; b <= 9; ++b)
            answer(history, TextbookOrder[size_t(t)], b, dayAt(0, t * 10 + b), true, ms);
    }
    const LessonPlan plan = ComposeLesson(history, dayAt(1), 5, 3);
    QList<qint16> presented;
    QList<qint16> newFrom;
    for (const LessonStep &step : plan.steps) {
        if (step.kind == StepKind::PresentTable) {
            QCOMPARE(step.reason, AskReason::New);
            presented << step.table;
        } else if (step.reason == AskReason::New) {
            // Only after its table was presented, and the whole table.
            QVERIFY(!presented.isEmpty());
            QCOMPARE(step.fact.a, presented.back());
            newFrom << step.fact.a;
        }
    }
    QCOMPARE(presented, entering);
    QCOMPARE(newFrom.size(), 9 * entering.size());
}

void LessonTest::answersFromTheFutureCountAsJustNow_data()
{
    QTest::addColumn<int>("clockBack"); // days the clock went back after the answers

    QTest::newRow("the clock right") << 0;
    QTest::newRow("a day back") << 1;
    QTest::newRow("a dead clock battery, back to a year before") << 400;
}

void LessonTest::answersFromTheFutureCountAsJustNow()
{
    QFETCH(int, clockBack);
    // The five and two tables learned over six days; today's lesson comes a day after the last.
    const QList<PastAnswer> history = richRecord();
    const QDateTime now = dayAt(10).addDays(-clockBack);
    const LessonPlan plan = ComposeLesson(history, now, 5, 3);
    // Every table met is still met: the next new one is the four (the three half met).
    QList<qint16> presented;
    for (const LessonStep &step : plan.steps) {
        if (step.kind == StepKind::PresentTable)
            presented << step.table;
    }
    QVERIFY(!presented.isEmpty());
    QCOMPARE(presented.front(), qint16(4));
    for (qint16 b = 1; b <= 9; ++b) {
        const FactMemory &five = plan.memories[size_t(FactIndex(Fact{5, b}))];
        QCOMPARE(five.answers, 6);
        // Never later than now: the answers from the future were given just now.
        QVERIFY(five.lastMs <= now.toMSecsSinceEpoch());
        if (clockBack > 1)
            QCOMPARE(five.lastMs, now.toMSecsSinceEpoch());
    }
    // What the record leaves in the summary's rule too: the last answers as they were.
    QCOMPARE(plan.recent[size_t(FactIndex(Fact{2, 7}))].front().right, false);
}

void LessonTest::answersFallOnTheirOwnLocalDate_data()
{
    QTest::addColumn<QDateTime>("now"); // local time in Europe/Berlin
    QTest::addColumn<QDateTime>("answered");
    QTest::addColumn<QDate>("day");

    const auto local = [](int y, int m, int d, int h) {
        return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::LocalTime);
    };
    const auto utc = [](int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
    };
    // Summer time in 2026 from 29 March 01:00 UTC to 25 October 01:00 UTC.
    QTest::newRow("summer, half past midnight, asked in winter")
            << local(2026, 11, 10, 17) << utc(2026, 7, 15, 22, 30) << QDate(2026, 7, 16);
    QTest::newRow("winter, half past eleven at night, asked in summer")
            << local(2026, 7, 20, 17) << utc(2026, 1, 10, 22, 30) << QDate(2026, 1, 10);
    QTest::newRow("the eve of the spring change, asked in summer")
            << local(2026, 4, 2, 17) << utc(2026, 3, 28, 22, 30) << QDate(2026, 3, 28);
    QTest::newRow("the night of the autumn change, asked in winter")
            << local(2026, 10, 27, 17) << utc(2026, 10, 24, 22, 30) << QDate(2026, 10, 25);
    QTest::newRow("the same season as now")
            << local(2026, 11, 10, 17) << utc(2026, 11, 1, 23, 30) << QDate(2026, 11, 2);
}

void LessonTest::answersFallOnTheirOwnLocalDate()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, answered);
    QFETCH(QDate, day);
    // An answer and the next one an hour later, on the two sides of its local midnight or not.
    const QList<PastAnswer> history{PastAnswer{answered, 5, 3, true, 1500},
                                    PastAnswer{answered.addSecs(3600), 5, 3, true, 1500}};
    const LessonPlan plan = ComposeLesson(history, now, 5, 3);
    const qint64 epochDay = QDate(1970, 1, 1).daysTo(day);
    QCOMPARE(plan.dayOf(answered.toMSecsSinceEpoch()), epochDay);
    const QDate next = answered.addSecs(3600).toLocalTime().date();
    const FactMemory &memory = plan.memories[size_t(FactIndex(Fact{5, 3}))];
    QCOMPARE(memory.lastDay, QDate(1970, 1, 1).daysTo(next));
    // The second answer updates by the same-day rule only on the same local day.
    FactMemory expected;
    expected.review(Rating::Good, answered.toMSecsSinceEpoch(), epochDay);
    expected.review(Rating::Good, answered.addSecs(3600).toMSecsSinceEpoch(),
                    QDate(1970, 1, 1).daysTo(next));
    QCOMPARE(memory.stability, expected.stability);
}

void LessonTest::sameInputsGiveTheSameLesson()
{
    QList<PastAnswer> history = richRecord();
    const LessonPlan plan = ComposeLesson(history, dayAt(12), 5, 42);
    QCOMPARE(ComposeLesson(history, dayAt(12), 5, 42).steps, plan.steps);
    std::mt19937 random(5);
    std::shuffle(history.begin(), history.end(), random);
    const LessonPlan shuffled = ComposeLesson(history, dayAt(12), 5, 42);
    QCOMPARE(shuffled.steps, plan.steps);
    for (size_t i = 0; i < 81; ++i)
        QCOMPARE(shuffled.memories[i].stability, plan.memories[i].stability);

    // Answers off the tables and without a time are left out.
    QList<PastAnswer> odd = richRecord();
    odd << PastAnswer{dayAt(11), 0, 3, true, 1000} << PastAnswer{dayAt(11), 4, 10, false, 1000}
        << PastAnswer{QDateTime(), 4, 4, true, 1};
    QCOMPARE(ComposeLesson(odd, dayAt(12), 5, 42).steps, plan.steps);
}

void LessonTest::minutesAreKeptInRange_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("kept");
    QTest::newRow("none") << 0 << ShortestLessonMinutes;
    QTest::newRow("shortest") << 3 << 3;
    QTest::newRow("usual") << 5 << 5;
    QTest::newRow("longest") << 15 << 15;
    QTest::newRow("an hour") << 60 << LongestLessonMinutes;
}

void LessonTest::minutesAreKeptInRange()
{
    QFETCH(int, asked);
    QFETCH(int, kept);
    const LessonPlan plan = ComposeLesson(richRecord(), dayAt(12), asked, 1);
    QCOMPARE(plan.minutes, kept);
    // 1.5 s answers and the pause: the expected questions follow the minutes.
    QCOMPARE(plan.expectedQuestions, int(kept * 60 / (1.5 + DefaultPauseSeconds)));
}

void LessonTest::wrongAnswerComesBackAfterAFewOthers_data()
{
    QTest::addColumn<bool>("rich");
    QTest::addColumn<QString>("missed"); // "new": the first new fact; a number: that question
    QTest::addColumn<AskReason>("reason");
    QTest::addColumn<bool>("back");

    QTest::newRow("new: first question of the first lesson")
            << false << "0" << AskReason::New << true;
    QTest::newRow("new: a fact met in a long lesson") << true << "new" << AskReason::New << true;
    // A fact learned before and missed now waits for the next lessons.
    QTest::newRow("learned: the first question of a long lesson")
            << true << "0" << AskReason::Due << false;
    QTest::newRow("learned: the second question of a long lesson")
            << true << "1" << AskReason::Due << false;
}

void LessonTest::wrongAnswerComesBackAfterAFewOthers()
{
    QFETCH(bool, rich);
    QFETCH(QString, missed);
    QFETCH(AskReason, reason);
    QFETCH(bool, back);
    const LessonPlan plan =
            ComposeLesson(rich ? richRecord() : QList<PastAnswer>{}, dayAt(12), 5, 11);
    QList<LessonStep> asks;
    for (const LessonStep &step : plan.steps) {
        if (step.kind == StepKind::Ask)
            asks << step;
    }
    const int wrongAt = missed == QLatin1String("new")
            ? int(std::find_if(asks.begin(), asks.end(),
                               [](const LessonStep &s) { return s.reason == AskReason::New; })
                  - asks.begin())
            : missed.toInt();
    QVERIFY(wrongAt < asks.size());
    QCOMPARE(asks[wrongAt].reason, reason);

    LessonSession session(plan);
    QList<PastAnswer> history = rich ? richRecord() : QList<PastAnswer>{};
    const QList<LessonStep> asked = giveLesson(session, &history, dayAt(12), 2.0, {wrongAt});
    QVERIFY(asked.size() > wrongAt + LessonAskedAgainAfter + 1);
    const Fact fact = asked[wrongAt].fact;
    QCOMPARE(fact, asks[wrongAt].fact);
    for (int i = 1; i <= LessonAskedAgainAfter; ++i)
        QVERIFY2(asked[wrongAt + i].fact != fact, qPrintable(QString::number(i)));
    const qsizetype again = std::find_if(asked.begin() + wrongAt + 1, asked.end(),
                                         [&](const LessonStep &s) { return s.fact == fact; })
            - asked.begin();
    if (back) {
        QCOMPARE(again, wrongAt + LessonAskedAgainAfter + 1);
        QCOMPARE(asked[again].reason, AskReason::Again);
    } else {
        QVERIFY2(again == asked.size(), qPrintable(QString::number(again)));
        // It comes back the next day, due.
        const LessonPlan next = ComposeLesson(history, dayAt(13), 5, 11);
        QVERIFY(std::any_of(next.steps.begin(), next.steps.end(), [&](const LessonStep &s) {
            return s.kind == StepKind::Ask && s.fact == fact && s.reason == AskReason::Due;
        }));
    }
    // No fact twice in a row anywhere in the lesson.
    for (qsizetype i = 1; i < asked.size(); ++i)
        QVERIFY(asked[i].fact != asked[i - 1].fact);
}

void LessonTest::missNearTheEndWaitsForTheNextLesson_data()
{
    QTest::addColumn<int>("before"); // questions still expected after the wrong one
    QTest::addColumn<bool>("back");
    // In a first lesson every fact is new to the child, those asked again at its end too.
    QTest::newRow("as the minutes run out") << 0 << false;
    QTest::newRow("three questions before the end") << 3 << false;
    QTest::newRow("one question too few for the others between")
            << LessonAskedAgainAfter - 1 << false;
    QTest::newRow("room for the others between") << LessonAskedAgainAfter + 2 << true;
    QTest::newRow("early enough") << 2 * LessonAskedAgainAfter << true;
}

void LessonTest::missNearTheEndWaitsForTheNextLesson()
{
    QFETCH(int, before);
    QFETCH(bool, back);
    const LessonPlan plan = ComposeLesson({}, dayAt(12), 5, 4);
    LessonSession session(plan);
    const double each = 2.0 + DefaultPauseSeconds;
    QList<LessonStep> asked;
    int wrongAt = -1;
    while (!session.finished()) {
        const LessonStep step = session.next();
        if (step.kind == StepKind::PresentTable) {
            session.presented(20);
            continue;
        }
        // The question whose answer leaves `before` more within the minutes.
        const bool wrong = wrongAt < 0 && session.elapsedSeconds() + each * (before + 1) >= 300;
        if (wrong)
            wrongAt = int(asked.size());
        asked << step;
        session.answer(!wrong, 2.0);
    }
    QVERIFY(wrongAt >= 0);
    QVERIFY(asked.size() >= FewestLessonQuestions);
    const Fact missed = asked[wrongAt].fact;
    const qsizetype again = std::find_if(asked.begin() + wrongAt + 1, asked.end(),
                                         [&](const LessonStep &s) { return s.fact == missed; })
            - asked.begin();
    if (!back) {
        QVERIFY2(again == asked.size(), "asked again with too few others between");
        // Nothing started after the minutes for it.
        QVERIFY(session.elapsedSeconds() - each < 300);
        return;
    }
    QVERIFY2(again < asked.size(), "the missed fact never came back");
    QCOMPARE(asked[again].reason, AskReason::Again);
    QCOMPARE(again - wrongAt - 1, qsizetype(LessonAskedAgainAfter));
}

void LessonTest::factMissedAgainWaitsForTheNextLesson_data()
{
    QTest::addColumn<int>("againAtMost");
    QTest::newRow("never asked again") << 0;
    QTest::newRow("asked again once, as by default") << AskedAgainAtMost;
    QTest::newRow("asked again twice") << 2;
}

void LessonTest::factMissedAgainWaitsForTheNextLesson()
{
    QFETCH(int, againAtMost);
    // A new fact: the first lesson's first question, after the table's presentation.
    const LessonPlan plan = ComposeLesson({}, dayAt(12), 5, 11);
    LessonSession session(plan, DefaultPauseSeconds, againAtMost);
    QCOMPARE(plan.steps[1].reason, AskReason::New);
    const Fact missed = plan.steps[1].fact;
    int times = 0;
    while (!session.finished()) {
        const LessonStep step = session.next();
        const bool isMissed = step.kind == StepKind::Ask && step.fact == missed;
        times += isMissed ? 1 : 0;
        if (step.kind == StepKind::PresentTable)
            session.presented();
        else
            session.answer(!isMissed, 2.0);
    }
    QCOMPARE(times, 1 + againAtMost);
    // The lesson still ran its full time.
    QVERIFY(session.elapsedSeconds() >= 300);
}

void LessonTest::fillerSpreadsOverTheFactsMet()
{
    // Every fact met and recalled well: nothing due, nothing new, the lesson all filler.
    QList<PastAnswer> history;
    for (int day = 0; day < 30; day += 2) {
        for (int i = 0; i < 81; ++i)
            answer(history, qint16(i / 9 + 1), qint16(i % 9 + 1), dayAt(day, i % 60), true,
                   1000 + 37 * i);
    }
    const QDateTime now = dayAt(31);
    const LessonPlan plan = ComposeLesson(history, now, 5, 6);
    QVERIFY(plan.steps.isEmpty());
    LessonSession session(plan);
    const QList<LessonStep> asked = giveLesson(session, nullptr, now, 2.0);
    QVERIFY(asked.size() >= 20 && asked.size() < 81);
    QList<int> seen;
    for (const LessonStep &step : asked) {
        QCOMPARE(step.reason, AskReason::Filler);
        QVERIFY2(!seen.contains(FactIndex(step.fact)), "a fact twice before all were asked");
        seen << FactIndex(step.fact);
    }
    // The most likely forgotten first.
    const qint64 nowMs = now.toMSecsSinceEpoch();
    for (qsizetype i = 1; i < seen.size(); ++i)
        QVERIFY(plan.memories[size_t(seen[i - 1])].retrievabilityAt(nowMs)
                <= plan.memories[size_t(seen[i])].retrievabilityAt(nowMs) + 1e-9);
}

void LessonTest::forgottenTableIsHeardAgainFirst_data()
{
    QTest::addColumn<int>("forgottenOfThree");
    QTest::addColumn<int>("forgottenOfFour");
    QTest::addColumn<bool>("rememberedSince");
    QTest::addColumn<bool>("missedWhenMet");
    QTest::addColumn<QList<qint16>>("heardAgain");

    QTest::newRow("three of a table forgotten overnight")
            << 3 << 0 << false << false << QList<qint16>{3};
    QTest::newRow("two forgotten are asked one by one")
            << 2 << 0 << false << false << QList<qint16>{};
    QTest::newRow("two tables, the one with the most forgotten first")
            << 3 << 5 << false << false << QList<qint16>{4, 3};
    QTest::newRow("one of two tables forgotten") << 2 << 6 << false << false << QList<qint16>{4};
    QTest::newRow("remembered again on a later day") << 4 << 0 << true << false << QList<qint16>{};
    QTest::newRow("missed on the day they were met") << 0 << 0 << false << true << QList<qint16>{};
}

void LessonTest::forgottenTableIsHeardAgainFirst()
{
    QFETCH(int, forgottenOfThree);
    QFETCH(int, forgottenOfFour);
    QFETCH(bool, rememberedSince);
    QFETCH(bool, missedWhenMet);
    QFETCH(QList<qint16>, heardAgain);

    // Tables 3 and 4 met on day 0; on day 1 the first answers to some of their facts were
    // wrong, the same facts right when they came back minutes later.
    QList<PastAnswer> history;
    for (qint16 table : {qint16(3), qint16(4)}) {
        const int forgotten = table == 3 ? forgottenOfThree : forgottenOfFour;
        for (qint16 b = 1; b <= 9; ++b)
            answer(history, table, b, dayAt(0, table * 10 + b), !(missedWhenMet && b <= 4));
        for (qint16 b = 1; b <= 9; ++b)
            answer(history, table, b, dayAt(1, table * 10 + b), b > forgotten);
        for (qint16 b = 1; b <= forgotten; ++b)
            answer(history, table, b, dayAt(1, table * 10 + 9 + b));
        if (rememberedSince) {
            for (qint16 b = 1; b <= 9; ++b)
                answer(history, table, b, dayAt(2, table * 10 + b));
        }
    }

    const LessonPlan plan = ComposeLesson(history, dayAt(4), 5, 7);
    QList<qint16> again;
    for (const LessonStep &step : plan.steps) {
        if (step.kind == StepKind::PresentTable && (step.table == 3 || step.table == 4))
            again << step.table;
    }
    QCOMPARE(again, heardAgain);
    if (heardAgain.isEmpty())
        return;
    // Each once, before any question, and not as a new table.
    for (qsizetype i = 0; i < heardAgain.size(); ++i) {
        QCOMPARE(plan.steps[i].kind, StepKind::PresentTable);
        QCOMPARE(plan.steps[i].table, heardAgain[i]);
        QCOMPARE(plan.steps[i].reason, AskReason::Due);
    }

    // The lesson as given presents it and then asks; the presentation's time counts.
    LessonSession session(plan);
    int shown = 0;
    const QList<LessonStep> asked = giveLesson(session, nullptr, dayAt(4), 2.0, {}, &shown);
    QVERIFY(shown >= 1);
    QVERIFY(!asked.isEmpty());
}

void LessonTest::lessonEndsWhenTheMinutesAreUsed_data()
{
    QTest::addColumn<bool>("rich");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("pause");

    QTest::newRow("first lesson, quick child") << false << 1.5 << DefaultPauseSeconds;
    QTest::newRow("rich record, typical child") << true << 4.0 << DefaultPauseSeconds;
    QTest::newRow("rich record, slow child") << true << 7.0 << DefaultPauseSeconds;
    QTest::newRow("no pauses") << true << 4.0 << 0.0;
    // Twenty questions take longer than the minutes: the lesson asks them all the same.
    QTest::newRow("very slow child") << true << 15.0 << DefaultPauseSeconds;
    QTest::newRow("very slow child, first lesson") << false << 15.0 << DefaultPauseSeconds;
}

void LessonTest::lessonEndsWhenTheMinutesAreUsed()
{
    QFETCH(bool, rich);
    QFETCH(double, seconds);
    QFETCH(double, pause);
    const LessonPlan plan =
            ComposeLesson(rich ? richRecord() : QList<PastAnswer>{}, dayAt(12), 5, 2);
    LessonSession session(plan, pause);
    int shown = 0;
    const QList<LessonStep> asked = giveLesson(session, nullptr, dayAt(12), seconds, {}, &shown);
    // The question under way when the time ran out was finished, and none started after.
    if (!rich)
        QVERIFY(shown >= 1);
    const double presentations = 20.0 * shown;
    const double each = seconds + pause;
    QCOMPARE(session.elapsedSeconds(), presentations + each * double(asked.size()));
    QVERIFY(session.elapsedSeconds() >= 300);
    // However slow the child, twenty questions; none started once both are done.
    QVERIFY2(asked.size() >= 20, qPrintable(QString::number(asked.size())));
    QVERIFY(session.elapsedSeconds() - each < 300 || asked.size() == 20);
    QCOMPARE(session.summary().asked, int(asked.size()));
    QCOMPARE(session.summary().seconds, session.elapsedSeconds());
}

void LessonTest::summaryCountsFirstMetAndHanamaru()
{
    // The 5 table twice right and quick each, so that one more quick right answer makes
    // はなまる; 5 × 9 the second time slowly, so that it needs three more.
    QList<PastAnswer> history;
    for (int i = 0; i < 2; ++i) {
        for (qint16 b = 1; b <= 8; ++b)
            answer(history, 5, b, dayAt(i * 4, b), true, 1500);
        answer(history, 5, 9, dayAt(i * 4, 9), true, i == 0 ? 1500 : 8000);
    }
    const LessonPlan plan = ComposeLesson(history, dayAt(8), 5, 4);
    LessonSession session(plan);
    QList<PastAnswer> given;
    // Every answer right and quick but the fifth: wrong.
    const QList<LessonStep> asked = giveLesson(session, &given, dayAt(8), 1.5, {4});
    const LessonSummary summary = session.summary();
    QCOMPARE(summary.asked, int(asked.size()));
    QCOMPARE(summary.right, int(asked.size()) - 1);

    QList<Fact> firstMet;
    QList<Fact> known;
    for (const LessonStep &step : asked) {
        if (step.fact.a != 5 && !firstMet.contains(step.fact))
            firstMet << step.fact;
    }
    for (int i = 0; i < 81; ++i) {
        const Fact fact{qint16(i / 9 + 1), qint16(i % 9 + 1)};
        QList<Attempt> newestFirst = plan.recent[size_t(i)];
        for (const PastAnswer &a : given) {
            if (Fact{a.a, a.b} == fact)
                newestFirst.prepend(Attempt{a.right, a.ms});
        }
        if (StateOfFact(plan.recent[size_t(i)]) != FactState::Known
            && StateOfFact(newestFirst) == FactState::Known)
            known << fact;
    }
    QCOMPARE(summary.firstMet, firstMet);
    QVERIFY(!firstMet.isEmpty());
    QCOMPARE(summary.newlyKnown, known);
    QVERIFY(!summary.newlyKnown.isEmpty());
    // No fact met before the lesson counts as met for the first time.
    for (const Fact &fact : summary.firstMet)
        QVERIFY(!plan.memories[size_t(FactIndex(fact))].met());
}

QTEST_APPLESS_MAIN(LessonTest)
#include "tst_lesson.moc"
