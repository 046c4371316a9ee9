// However a drill beside the challenge ends (all answered, the finish button during a
// question or during a correction, the window closed in the middle), the window is left as
// the child expects: the menu panel back with the challenge panel's caption, no run going
// on, and the record's row saying whether it was finished.

#include "playingchild.h"
#include "recordsupport.h"
#include "testsupport.h"

#include "drill/stage.h"
#include "drill/tovikbas.h"
#include "platform/programend.h"
#include "platform/record/recordstore.h"
#include "platform/virtualclock.h"
#include "windows/elements/captionpanel.h"
#include "windows/main/form1.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace testsupport;
using Move = PlayingChild::Move;

namespace {

enum class Ending { Finished, StoppedAtQuestion, StoppedInCorrection, WindowClosed };

// The row of the record a drill leaves: none for the practice.
QString recordedTable(const QString &drill)
{
    if (drill == QLatin1String("test"))
        return QStringLiteral("test");
    if (drill == QLatin1String("lesson"))
        return QStringLiteral("lesson");
    return QString();
}

void startDrill(Form1 &form, const QString &drill)
{
    if (drill == QLatin1String("practice"))
        form.startPractice();
    else if (drill == QLatin1String("test"))
        form.startTest(3, tovikbas::TestKind::Agari);
    else
        form.startLesson();
}

} // namespace

Q_DECLARE_METATYPE(Ending)

class DrillEndsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ignorePopupGrabWarnings(); }
    void windowAfterTheEnd_data();
    void windowAfterTheEnd();
};

void DrillEndsTest::windowAfterTheEnd_data()
{
    QTest::addColumn<QString>("drill");
    QTest::addColumn<Ending>("ending");
    for (const char *drill : {"practice", "test", "lesson"}) {
        const QString name = QString::fromLatin1(drill);
        QTest::addRow("%s, all answered", drill) << name << Ending::Finished;
        QTest::addRow("%s, finish button at a question", drill)
                << name << Ending::StoppedAtQuestion;
        QTest::addRow("%s, finish button during a correction", drill)
                << name << Ending::StoppedInCorrection;
        QTest::addRow("%s, window closed midway", drill) << name << Ending::WindowClosed;
    }
}

void DrillEndsTest::windowAfterTheEnd()
{
    QFETCH(QString, drill);
    QFETCH(Ending, ending);

    FreshStart start;
    platform::VirtualClock &clock = start.clock();
    // Two facts to practise; the lesson and the test ask more.
    recordAnswers(3, 4, QStringLiteral("w2"));
    recordAnswers(6, 7, QStringLiteral("w2"));
    Form1 &form = atTheMenu();
    const QString caption = form.Frame2()->caption();

    PlayingChild::Plan plan;
    if (ending == Ending::StoppedAtQuestion)
        plan = PlayingChild::stoppingAfter(1);
    else if (ending == Ending::StoppedInCorrection)
        plan = [](int n, qint16, qint16) { return n == 1 ? Move::Wrong : Move::Right; };
    PlayingChild child(clock, 1000, plan);
    child.afterJudged = [&](int n) {
        // Both corrections last longer than this; the next question comes after either praise.
        if (n == 1 && ending == Ending::StoppedInCorrection)
            clock.after(600, [&] { click(form.Command4()); });
        if (n == 1 && ending == Ending::WindowClosed)
            clock.after(2500, [] { requestClose(); });
    };

    // Back at the menu for the goodbye, nothing of the drill is left beside the panel.
    bool leftShownAtGoodbye = false;
    whenSaying(clock, QStringLiteral("またチャレンジ"),
               [&] { leftShownAtGoodbye = form.lblQuestionsLeft()->isVisible(); });

    const bool ended = runUntilEnd([&] { startDrill(form, drill); });
    QVERIFY(!leftShownAtGoodbye);

    QCOMPARE(ended, ending == Ending::WindowClosed);
    QVERIFY(!clock.stalled());
    QCOMPARE(form.Frame2()->caption(), caption);
    QCOMPARE(tovikbas::CurrentRunNumber(), quint32(0));
    if (ending == Ending::WindowClosed) {
        // The goodbye is the last word: nothing of the drill moved on after it.
        QVERIFY(form.Frame1()->isHidden());
        QVERIFY(!form.Frame2()->isHidden());
    } else {
        QVERIFY(!form.Frame1()->isHidden());
        QVERIFY(form.Frame2()->isHidden());
        QCOMPARE(tovikbas::stage().current(), tovikbas::Drill::None);
        QVERIFY(form.atMenu());
        // Stopped at once, at whichever moment the button was pressed: during the second
        // question, or during the first one's correction.
        if (ending == Ending::StoppedAtQuestion)
            QCOMPARE(child.asked.size(), 2);
        if (ending == Ending::StoppedInCorrection)
            QCOMPARE(child.asked.size(), 1);
    }

    const QString table = recordedTable(drill);
    platform::CloseRecordStore();
    if (table.isEmpty()) {
        QCOMPARE(recordRows(start.recordFile(), "SELECT count(*) FROM test"), QStringList{"0"});
        QCOMPARE(recordRows(start.recordFile(), "SELECT count(*) FROM lesson"), QStringList{"0"});
    } else {
        const QString finished =
                ending == Ending::Finished ? QStringLiteral("1") : QStringLiteral("0");
        QCOMPARE(recordRows(start.recordFile(),
                            QStringLiteral("SELECT finished FROM %1").arg(table)),
                 QStringList{finished});
    }
}

QTEST_MAIN(DrillEndsTest)
#include "tst_drillends.moc"
