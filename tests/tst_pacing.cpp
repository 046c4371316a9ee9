// The waits: exact virtual timing, input handled inside waits at its own time, nesting,
// the blocking answer wait, and the end of the program unwinding every wait.
#include "testsupport.h"

#include "platform/pacing.h"
#include "platform/programend.h"
#include "platform/virtualclock.h"

#include <QTimer>
#include <QWidget>
#include <QtTest>

using namespace testsupport;

class PacingTest : public QObject
{
    Q_OBJECT

private slots:
    void countedTicks_data();
    void countedTicks();
    void inputRunsAtItsTimeInsideAWait();
    void nestedWaitTakesItsOwnTime();
    void answerWaitRunsUntilDone();
    void answerWaitWithoutInputEndsInsteadOfHanging();
    void endUnwindsEveryDepth();
    void realWaitsHandleEventsAndReturn();
};

void PacingTest::countedTicks_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("ms");
    QTest::addColumn<bool>("scroll");
    QTest::addColumn<qint64>("totalMs");

    QTest::newRow("greeting: 80 x 50 ms") << 80 << 50 << false << qint64(4000);
    QTest::newRow("one row at speed 6") << 6 << 500 << false << qint64(3000);
    QTest::newRow("one scroll: 9 x 50 ms") << 9 << 50 << true << qint64(450);
    QTest::newRow("flashing: 10 x 200 ms") << 10 << 200 << true << qint64(2000);
    QTest::newRow("no ticks") << 0 << 50 << false << qint64(0);
}

void PacingTest::countedTicks()
{
    QFETCH(int, count);
    QFETCH(int, ms);
    QFETCH(bool, scroll);
    QFETCH(qint64, totalMs);

    platform::VirtualClock clock;
    QElapsedTimer real;
    real.start();
    for (int i = 0; i < count; ++i) {
        if (scroll)
            platform::PumpThenSleep(ms);
        else
            platform::Tick(ms);
    }
    QCOMPARE(clock.nowMs(), totalMs);
    QVERIFY(real.elapsed() < 1000);
}

void PacingTest::inputRunsAtItsTimeInsideAWait()
{
    platform::VirtualClock clock;
    QList<qint64> seen;
    clock.at(120, [&] { seen << clock.nowMs(); });
    clock.at(30, [&] { seen << clock.nowMs(); });
    clock.at(260, [&] { seen << clock.nowMs(); });
    for (int i = 0; i < 5; ++i)
        platform::Tick(50);
    // In order and at their own times; the one past the last wait has not happened yet.
    QCOMPARE(seen, QList<qint64>({30, 120}));
    clock.advance(100);
    QCOMPARE(seen, QList<qint64>({30, 120, 260}));
}

void PacingTest::nestedWaitTakesItsOwnTime()
{
    platform::VirtualClock clock;
    qint64 innerEnd = -1;
    clock.at(100, [&] {
        for (int i = 0; i < 10; ++i)
            platform::Tick(50);
        innerEnd = clock.nowMs();
    });
    for (int i = 0; i < 4; ++i)
        platform::Tick(50);
    QCOMPARE(innerEnd, 600);
    // The outer wait in progress overran; the remaining two ticks follow the inner run.
    QCOMPARE(clock.nowMs(), 700);
}

void PacingTest::answerWaitRunsUntilDone()
{
    platform::VirtualClock clock;
    int answer = 0;
    clock.at(7000, [&] { answer = 12; });
    clock.at(9000, [&] { answer = 99; });
    platform::WaitUntilDone([&] { return answer != 0; });
    QCOMPARE(answer, 12);
    QCOMPARE(clock.nowMs(), 7000);
    QVERIFY(!clock.stalled());
}

void PacingTest::answerWaitWithoutInputEndsInsteadOfHanging()
{
    platform::VirtualClock clock;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("waiting for input that never comes"));
    QVERIFY(runUntilEnd([] { platform::WaitUntilDone([] { return false; }); }));
    QVERIFY(clock.stalled());
    platform::ResetProgramEnd();
}

void PacingTest::endUnwindsEveryDepth()
{
    platform::VirtualClock clock;
    QWidget window;
    window.show();
    int stepsAfterEnd = 0;
    clock.at(100, [&] {
        platform::Tick(50);
        clock.after(10, [&] { platform::EndProgram(); });
        for (int i = 0; i < 10; ++i) {
            platform::Tick(50);
            ++stepsAfterEnd;
        }
    });
    const bool ended = runUntilEnd([&] {
        for (int i = 0; i < 10; ++i)
            platform::Tick(50);
        ++stepsAfterEnd;
    });
    QVERIFY(ended);
    QCOMPARE(stepsAfterEnd, 0);
    QCOMPARE(clock.nowMs(), 160);
    QVERIFY(window.isHidden());
    // Nothing pumps once the program has ended.
    QVERIFY_THROWS_EXCEPTION(platform::ProgramEnded, platform::Pump());
    platform::ResetProgramEnd();
}

void PacingTest::realWaitsHandleEventsAndReturn()
{
    // The real clock: a wait handles an event posted during it, and the answer wait
    // returns once an event has made it true.
    bool handled = false;
    QTimer::singleShot(5, qApp, [&] { handled = true; });
    platform::Tick(30);
    QVERIFY(handled);

    bool answered = false;
    QTimer::singleShot(20, qApp, [&] { answered = true; });
    platform::WaitUntilDone([&] { return answered; });
    QVERIFY(answered);
}

QTEST_MAIN(PacingTest)
#include "tst_pacing.moc"
