// もんだいを おわる pressed while a wrong answer is being corrected, in a timed test and in the
// practice, on the virtual clock: the stop holds, even when Enter follows it.
#include "recordsupport.h"
#include "playingchild.h"
#include "testsupport.h"

#include "drill/drilllisteners.h"
#include "drill/rules/testrule.h"
#include "drill/tovikbas.h"
#include "platform/record/recordstore.h"
#include "platform/virtualclock.h"
#include "windows/card/kukucard.h"
#include "windows/main/form1.h"

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace testsupport;

namespace {

// Misses the first question, presses the finish button during its correction, and Enter
// after it when told to; a question after the stop is finished too, so that the drill ends
// either way.
void stopDuringTheCorrection(PlayingChild &child, platform::VirtualClock &clock, bool enterAfter)
{
    child.afterJudged = [&clock, enterAfter](int n) {
        if (n > 1)
            return;
        // Well inside the correction, which lasts 2 s in a test and 2.5 s in the practice.
        clock.after(600, [] { click(tovikbas::form1().Command4()); });
        if (enterAfter) {
            clock.after(900, [] {
                Form1 &form = tovikbas::form1();
                QTest::keyClick(form.Text1(), Qt::Key_Return);
            });
        }
    };
}

} // namespace

class DrillStopTest : public QObject
{
    Q_OBJECT

private slots:
    void stopDuringCorrection_data();
    void stopDuringCorrection();
};

void DrillStopTest::stopDuringCorrection_data()
{
    QTest::addColumn<bool>("test");
    QTest::addColumn<bool>("enterAfter");
    QTest::newRow("timed test, stop") << true << false;
    QTest::newRow("timed test, stop then Enter") << true << true;
    QTest::newRow("practice, stop") << false << false;
    QTest::newRow("practice, stop then Enter") << false << true;
}

void DrillStopTest::stopDuringCorrection()
{
    QFETCH(bool, test);
    QFETCH(bool, enterAfter);
    FreshStart start;
    // Two facts to practise, so that there is a question after the first.
    recordAnswers(3, 4, QStringLiteral("w2"));
    recordAnswers(6, 7, QStringLiteral("w2"));
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    PlayingChild child(start.clock(), 500, [](int n, qint16, qint16) {
        return n == 1 ? PlayingChild::Move::Wrong : PlayingChild::Move::Stop;
    });
    stopDuringTheCorrection(child, start.clock(), enterAfter);

    if (test) {
        card.offerTests(3);
        QAction *action = card.mnuTests()->findChild<QAction *>(
                QStringLiteral("test_%1").arg(int(tovikbas::TestKind::Agari)));
        QVERIFY(action);
        card.mnuTests()->hide();
        action->trigger();
    } else {
        QVERIFY(card.cmdPractise()->isEnabled());
        QTest::mouseClick(card.cmdPractise(), Qt::LeftButton);
    }

    QCOMPARE(child.judged, 1);
    QCOMPARE(child.asked.size(), 1);
    QVERIFY(form.atMenu());
    if (test) {
        const QList<platform::TestRecord> tests =
                platform::ReadRecordSummary(QDate::currentDate()).latestTests;
        QCOMPARE(tests.size(), 1);
        QVERIFY(!tests[0].finished);
        QCOMPARE(tests[0].asked, qint16(1));
        QCOMPARE(tests[0].right, qint16(0));
    }
}

QTEST_MAIN(DrillStopTest)
#include "tst_drillstop.moc"
