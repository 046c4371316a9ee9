// What the drills tell the features beside them, and when, on the virtual clock: the voice
// and the record hang on these moments.
#include "testsupport.h"

#include "drill/drilllisteners.h"
#include "drill/tovikbas.h"
#include "platform/programend.h"
#include "platform/virtualclock.h"
#include "windows/main/form1.h"

#include <QPushButton>
#include <QtTest>

using namespace testsupport;

namespace {

class Recorder final : public tovikbas::DrillListener
{
public:
    explicit Recorder(platform::VirtualClock &clock) : m_clock(clock)
    {
        tovikbas::AddDrillListener(this);
    }
    ~Recorder() override { tovikbas::RemoveDrillListener(this); }

    void bubbleOpened(const QString &text, tovikbas::Pose pose, int) override
    {
        note(QStringLiteral("open %1 %2").arg(int(pose)).arg(text.section(QLatin1Char('\r'), 0, 0)));
    }
    void bubbleClosed() override { note(QStringLiteral("close")); }
    void presentationStarting(qint16 n) override { note(QStringLiteral("presenting %1").arg(n)); }
    void rowAtRest(qint16 n, qint16 m) override { note(QStringLiteral("row %1×%2").arg(n).arg(m)); }
    void rowsLeaving() override { note(QStringLiteral("leaving")); }
    void questionPosed(qint16 a, qint16 b, bool first) override
    {
        note(QStringLiteral("question %1×%2%3").arg(a).arg(b).arg(first ? " first" : ""));
    }
    void answerJudged(qint16 a, qint16 b, const QString &typed, qint16 value, bool right) override
    {
        note(QStringLiteral("judged %1×%2 '%3' %4 %5")
                     .arg(a)
                     .arg(b)
                     .arg(typed)
                     .arg(value)
                     .arg(right ? "right" : "wrong"));
    }
    void programEnding() override { note(QStringLiteral("ending")); }

    QStringList heard;

private:
    void note(const QString &what)
    {
        heard << QStringLiteral("%1 %2").arg(m_clock.nowMs()).arg(what);
    }

    platform::VirtualClock &m_clock;
};

} // namespace

class DrillListenersTest : public QObject
{
    Q_OBJECT

private slots:
    void presentation();
    void challenge();
    void farewell();
};

void DrillListenersTest::presentation()
{
    // At speed 4 each row stands for 2 s and scrolls away in 450 ms.
    FreshStart start;
    start.storeSetting(QStringLiteral("AnkiSpeed"), QStringLiteral(" 4"));
    Form1 &form = atTheMenu();
    Recorder recorder(start.clock());
    click(form.Command1(2));

    QStringList expected{QStringLiteral("0 presenting 3"),
                         QStringLiteral("0 open 1 くく 3のだんを、"), QStringLiteral("4000 close")};
    for (int m = 1; m <= 8; ++m) {
        const qint64 rest = 4000 + (m - 1) * 2450;
        expected << QStringLiteral("%1 row 3×%2").arg(rest).arg(m)
                 << QStringLiteral("%1 leaving").arg(rest + 2000);
    }
    expected << QStringLiteral("23600 row 3×9") << QStringLiteral("25600 leaving")
             << QStringLiteral("25600 open 2 おぼえたかな?") << QStringLiteral("27100 close");
    QCOMPARE(recorder.heard, expected);
}

void DrillListenersTest::challenge()
{
    // 3 × 4 answered right at 1 s, 5 × 6 wrong at 4 s, then the finish button.
    FreshStart start;
    Form1 &form = atTheMenu();
    askInTurn({drawsFor(3, 4)[0], drawsFor(3, 4)[1], drawsFor(5, 6)[0], drawsFor(5, 6)[1]});
    Recorder recorder(start.clock());
    start.clock().at(1000, [] { typeAnswer(QStringLiteral("12")); });
    start.clock().at(4000, [] { typeAnswer(QStringLiteral("3１")); });
    start.clock().at(7000, [&] { click(form.Command4()); });
    click(form.Command2());

    const QStringList expected{
            QStringLiteral("0 question 3×4 first"),
            QStringLiteral("0 open 0 キーボードで こたえてね。"),
            QStringLiteral("1000 judged 3×4 '12' 12 right"),
            QStringLiteral("1000 open 2 よくできました!"),
            QStringLiteral("3000 close"),
            QStringLiteral("3000 question 5×6"),
            QStringLiteral("3000 open 0 キーボードで こたえてね。"),
            QStringLiteral("4000 judged 5×6 '3１' 31 wrong"),
            QStringLiteral("4000 open 3 ちがうよ。"),
            QStringLiteral("6500 close"),
            QStringLiteral("6500 question 3×4"),
            QStringLiteral("6500 open 0 キーボードで こたえてね。"),
            QStringLiteral("7000 leaving"),
            QStringLiteral("7000 open 1 またチャレンジしてね。"),
            QStringLiteral("8500 close"),
    };
    QCOMPARE(recorder.heard, expected);
}

void DrillListenersTest::farewell()
{
    FreshStart start;
    atTheMenu();
    Recorder recorder(start.clock());
    requestClose();
    QVERIFY(platform::ProgramHasEnded());
    const QStringList expected{QStringLiteral("0 open 2 またね。"), QStringLiteral("1500 close"),
                               QStringLiteral("1500 ending")};
    QCOMPARE(recorder.heard, expected);
}

QTEST_MAIN(DrillListenersTest)
#include "tst_drilllisteners.moc"
