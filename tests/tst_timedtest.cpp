// The timed tests on the virtual clock: started from a row of the くくカード, their orders, a
// whole test's timeline with its stopwatch, the pass rule and the stamps it earns, a test
// stopped by the finish button or the goodbye, the limits a parent sets, and くく めいじん.
#include "recordsupport.h"
#include "playingchild.h"
#include "testsupport.h"

#include "drill/testlimits.h"
#include "drill/exercises/practice.h"
#include "drill/answerrecorder.h"
#include "drill/children.h"
#include "drill/drilllisteners.h"
#include "drill/rules/testrule.h"
#include "drill/exercises/timedtest.h"
#include "drill/tovikbas.h"
#include "platform/programend.h"
#include "platform/random.h"
#include "platform/record/recordstore.h"
#include "platform/sound.h"
#include "platform/virtualclock.h"
#include "windows/card/kukucard.h"
#include "windows/card/kukugrid.h"
#include "windows/card/parent/daychart.h"
#include "windows/card/parent/parenttests.h"
#include "windows/card/rowstamp.h"
#include "windows/card/teststamp.h"
#include "windows/elements/captionpanel.h"
#include "windows/elements/shapeelement.h"
#include "windows/main/form1.h"
#include "windows/main/passhanko.h"
#include "windows/main/testclock.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace testsupport;
using tovikbas::TestKind;

namespace {

// Chooses a test of a row from its menu, as the child does on the card.
void chooseTest(KukuCard &card, int table, TestKind kind)
{
    card.offerTests(qint16(table));
    QMenu *menu = card.mnuTests();
    QVERIFY(menu->isVisible());
    QAction *action = menu->findChild<QAction *>(QStringLiteral("test_%1").arg(int(kind)));
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    menu->hide();
    action->trigger();
}

struct Look
{
    QString upper;
    QString lower;
    QString serif;
    int pose = 0;
    QString clock; // what the stopwatch shows, empty while hidden
    bool circle = false;
    bool menuPanel = false;

    static Look now()
    {
        const Form1 &f = tovikbas::form1();
        return {f.lblkuku1()->text(),
                f.lblkuku2()->text(),
                testsupport::serif(f),
                testsupport::pose(f),
                f.testClock()->isVisible() ? f.testClock()->shown() : QString(),
                f.Shape2()->isVisible(),
                !f.Frame1()->isHidden()};
    }
    QString toString() const
    {
        return QStringLiteral("[%1|%2|%3|%4|%5%6%7]")
                .arg(upper, lower, QString(serif).replace(QLatin1String("\r\n"), QLatin1String("/")))
                .arg(pose)
                .arg(clock, circle ? QStringLiteral("|circle") : QString(),
                     menuPanel ? QStringLiteral("|menu") : QString());
    }
};

// The sounds asked for, by file name, instead of playing them.
class HeardSounds final : public platform::SoundPlayer
{
public:
    HeardSounds() { platform::SetSoundPlayer(this); }
    ~HeardSounds() override { platform::SetSoundPlayer(nullptr); }

    QStringList played;

    void play(const QString &path) override { played << QFileInfo(path).fileName(); }
    void stop() override { }
};

// What the main window's はんこ is at the pass, and how it looks while it stays.
class HankoWatch : public tovikbas::DrillListener
{
public:
    explicit HankoWatch(platform::VirtualClock &clock) : m_clock(clock)
    {
        tovikbas::AddDrillListener(this);
    }
    ~HankoWatch() override { tovikbas::RemoveDrillListener(this); }

    int passes = 0;
    bool shownAtPass = false;
    bool gold = false;
    QString name;
    qint64 atMs = -1;
    // The window while the stamp comes down, once it is pressed, and after it is gone.
    QImage pressing;
    QImage pressed;
    QImage gone;
    bool shownAfter = true;

    void testPassed(qint16, tovikbas::TestKind, bool) override
    {
        ++passes;
        PassHanko *hanko = tovikbas::form1().passHanko();
        shownAtPass = hanko->isVisible();
        gold = hanko->gold();
        name = hanko->accessibleName();
        atMs = m_clock.nowMs();
        m_clock.after(100, [this] { pressing = tovikbas::form1().grab().toImage(); });
        m_clock.after(1500, [this] { pressed = tovikbas::form1().grab().toImage(); });
        m_clock.after(PassHanko::TotalMs + 100, [this] {
            // The next frame finds it over; none is due in virtual time, so one is waited for.
            QTest::qWait(80);
            shownAfter = tovikbas::form1().passHanko()->isVisible();
            gone = tovikbas::form1().grab().toImage();
        });
    }

private:
    platform::VirtualClock &m_clock;
};

// Pixels of the stamp's red ink or gold within the middle of the window's strips.
int hankoPixels(const QImage &window, bool gold)
{
    int found = 0;
    const QRect middle(window.width() / 2 - 60, 70, 120, 90);
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QColor c = window.pixelColor(x, y);
            const bool red = c.red() > 0xB0 && c.green() < 0x50 && c.blue() < 0x60;
            const bool yellow = c.red() > 0xD0 && c.green() > 0x90 && c.blue() < 0x60;
            found += gold ? yellow : red;
        }
    }
    return found;
}

QString reading(int a, int b)
{
    return shippedReading(a, b);
}

} // namespace

class TimedTestTest : public QObject
{
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void mixedOrderChanges();
    void passRule_data();
    void passRule();
    void timeline();
    void result_data();
    void result();
    void passStamp_data();
    void passStamp();
    void passStampLook_data();
    void passStampLook();
    void stopped_data();
    void stopped();
    void goodbyeDuringATest();
    void startsOnlyAtTheMenu();
    void rowLabelOffersTests();
    void stampsAndNames_data();
    void stampsAndNames();
    void parentSetsTheLimit();
    void eachChildHasOwnLimits();
    void meijin();
    void marks_data();
    void marks();
    void circleHidesNothing();
    void pictures();
};

void TimedTestTest::order_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("asked");

    QTest::newRow("あがり, ×1 to ×9") << 3 << int(TestKind::Agari)
                                   << QStringList{"3×1", "3×2", "3×3", "3×4", "3×5",
                                                  "3×6", "3×7", "3×8", "3×9"};
    QTest::newRow("さがり, ×9 to ×1") << 7 << int(TestKind::Sagari)
                                   << QStringList{"7×9", "7×8", "7×7", "7×6", "7×5",
                                                  "7×4", "7×3", "7×2", "7×1"};
    // A draw just below one leaves every fact in place, zero moves each to the front.
    QTest::newRow("バラバラ, shuffled by the draws") << 5 << int(TestKind::Barabara)
                                             << QStringList{"5×2", "5×3", "5×4", "5×5", "5×6",
                                                            "5×7", "5×8", "5×9", "5×1"};
}

void TimedTestTest::order()
{
    QFETCH(int, table);
    QFETCH(int, kind);
    QFETCH(QStringList, asked);

    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    platform::SetRandomSource([] { return 0.0f; });
    PlayingChild child(start.clock(), 1000);
    chooseTest(card, table, TestKind(kind));
    QCOMPARE(child.asked, asked);
    platform::SetRandomSource({});
}

void TimedTestTest::mixedOrderChanges()
{
    // With the program's own generator: every fact once, and not the same order twice.
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    platform::Randomize();
    PlayingChild child(start.clock(), 500);
    chooseTest(card, 6, TestKind::Barabara);
    const QStringList first = child.asked;
    child.asked.clear();
    chooseTest(card, 6, TestKind::Barabara);
    const QStringList second = child.asked;

    QStringList all;
    for (int b = 1; b <= 9; ++b)
        all << QStringLiteral("6×%1").arg(b);
    for (const QStringList &asked : {first, second}) {
        QStringList sorted = asked;
        sorted.sort();
        QCOMPARE(sorted, all);
    }
    QVERIFY2(first != second, qPrintable(first.join(' ')));
}

void TimedTestTest::passRule_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("ms");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<bool>("gold");

    // Limit 30 s; gold at two thirds of it, 20.1 s.
    QTest::newRow("all right, well within") << 9 << 9 << 12000 << true << true;
    QTest::newRow("all right, just gold") << 9 << 9 << 20100 << true << true;
    QTest::newRow("all right, just not gold") << 9 << 9 << 20200 << true << false;
    QTest::newRow("all right, at the limit") << 9 << 9 << 30000 << true << false;
    QTest::newRow("shown 30.0 though a little over") << 9 << 9 << 30099 << true << false;
    QTest::newRow("a tenth over the limit") << 9 << 9 << 30100 << false << false;
    QTest::newRow("one wrong, quick") << 8 << 9 << 10000 << false << false;
    QTest::newRow("stopped with all right so far") << 5 << 5 << 8000 << false << false;
    QTest::newRow("stopped before any answer") << 0 << 0 << 0 << false << false;
}

void TimedTestTest::passRule()
{
    QFETCH(int, right);
    QFETCH(int, asked);
    QFETCH(int, ms);
    QFETCH(bool, passed);
    QFETCH(bool, gold);
    const tovikbas::TestOutcome outcome = tovikbas::JudgeTest(right, asked, 9, ms, 30000);
    QCOMPARE(outcome.passed, passed);
    QCOMPARE(outcome.gold, gold);
}

// 3のだん あがり with one miss: the start, each question read and timed, the correction,
// the stopwatch stopping at the last answer, the result, and the record it leaves.
void TimedTestTest::timeline()
{
    FreshStart start;
    const QDateTime base(QDate(2026, 6, 1), QTime(8, 0), Qt::UTC);
    start.startWallClockAt(base);
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    PlayingChild child(start.clock(), 1000, PlayingChild::missing({QStringLiteral("3×5")}));

    // Each right answer 1 s after its question, then 0.3 s of the circle; the miss at 3×5
    // (posed at 8.2 s) is corrected for 2 s.
    const qint64 t0 = start.clock().nowMs();
    QList<std::pair<int, QString>> expected{
            {1500, Look{"", "", "3のだん あがり。 よーい、スタート！", 1, "0.0びょう 0/9"}.toString()},
            {3500, Look{tovikbas::MaskReading(reading(3, 1)), "3×1＝ ？", "3のだん あがり", 0,
                        "0.5びょう 0/9"}
                           .toString()},
            {4100, Look{reading(3, 1), "3×1＝3", "3のだん あがり", 0, "1.1びょう 1/9", true}
                           .toString()},
            {8700, Look{tovikbas::MaskReading(reading(3, 5)), "3×5＝ ？", "3のだん あがり", 0,
                        "5.7びょう 4/9"}
                           .toString()},
            {9500, Look{reading(3, 5), "3×5＝15", "ちがうよ。", 3, "6.5びょう 5/9"}.toString()},
            {11300, Look{tovikbas::MaskReading(reading(3, 6)), "3×6＝ ？", "3のだん あがり", 0,
                         "8.3びょう 5/9"}
                            .toString()},
            // 3×9 answered at 16.1 s: 13.1 s since the first question.
            {16200, Look{reading(3, 9), "3×9＝27", "3のだん あがり", 0, "13.1びょう 9/9", true}
                            .toString()},
            {18000, Look{reading(3, 9), "3×9＝27",
                         "9もんちゅう 8もん できたよ。\r\nもういちど がんばろうね！", 1,
                         "13.1びょう 9/9"}
                            .toString()},
    };
    QList<std::pair<int, QString>> seen;
    for (const auto &[at, look] : expected) {
        start.clock().at(t0 + at, [&seen, at = at] { seen.append({at, Look::now().toString()}); });
    }
    chooseTest(card, 3, TestKind::Agari);
    const qint64 over = start.clock().nowMs() - t0;
    QCOMPARE(seen, expected);
    QCOMPARE(over, qint64(21400));
    QCOMPARE(Look::now().toString(), (Look{"", "", "", 0, "", false, true}.toString()));
    QCOMPARE(form.Frame2()->caption(), QStringLiteral(" チャレンジ "));
    QVERIFY(!platform::ProgramHasEnded());

    platform::CloseRecordStore();
    QCOMPARE(recordRows(start.recordFile(), "SELECT tbl, kind, ms, right_count, asked, finished, "
                                            "passed, gold, limit_ms FROM test"),
             QStringList{"3|agari|13100|8|9|1|0|0|30000"});
    QStringList answers;
    for (int b = 1; b <= 9; ++b)
        answers << QStringLiteral("3|%1|%2|1000").arg(b).arg(b == 5 ? 0 : 1);
    QCOMPARE(recordRows(start.recordFile(), "SELECT a, b, correct, ms FROM answer ORDER BY id"),
             answers);
}

void TimedTestTest::result_data()
{
    QTest::addColumn<int>("answerMs");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("stamp");

    // Nine answers each answerMs after the question, 0.3 s of circle between: the stopwatch
    // reads 8 × (answerMs + 300) + answerMs.
    QTest::newRow("gold, well under the limit")
            << 1000 << "ごうかく！ 11.4びょう\r\nきんの はんこだよ！"
            << "3のだん あがり きんの ごうかく 11.4びょう";
    QTest::newRow("passed") << 2500 << "ごうかく！ 24.9びょう\r\nよく がんばったね。"
                            << "3のだん あがり ごうかく 24.9びょう";
    QTest::newRow("all right but over the limit")
            << 3500 << "ぜんぶ できたね！ 33.9びょう\r\nつぎは もうすこし はやく！"
            << "3のだん あがり まだ";
}

void TimedTestTest::result()
{
    QFETCH(int, answerMs);
    QFETCH(QString, said);
    QFETCH(QString, stamp);

    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    PlayingChild child(start.clock(), answerMs);
    QString heard;
    whenSaying(start.clock(), said.left(4), [&heard] { heard = serif(tovikbas::form1()); });
    chooseTest(card, 3, TestKind::Agari);
    QCOMPARE(heard, said);
    // The card reads the record once back at the menu.
    QCoreApplication::processEvents();
    QCOMPARE(card.grid()->testStamp(3, TestKind::Agari)->accessibleName(), stamp);
    QCOMPARE(card.grid()->testStamp(3, TestKind::Sagari)->accessibleName(),
             QStringLiteral("3のだん さがり まだ"));
}

void TimedTestTest::passStamp_data()
{
    QTest::addColumn<int>("answerMs");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<bool>("gold");

    QTest::newRow("gold, well under the limit") << 1000 << true << true;
    QTest::newRow("passed") << 2500 << true << false;
    QTest::newRow("all right but over the limit") << 3500 << false << false;
}

// A pass presses a はんこ over the main window with its flourish, gold for a gold pass; it
// comes down, stays, goes without a frame more, and the stamp then stands on the card.
void TimedTestTest::passStamp()
{
    QFETCH(int, answerMs);
    QFETCH(bool, passed);
    QFETCH(bool, gold);

    FreshStart start;
    HeardSounds sounds;
    // The flourishes the build makes, where the program looks first.
    const QDir data(qEnvironmentVariable("TOVIK_DATA_DIR"));
    for (const QString &name : {QStringLiteral("GOUKAKU.WAV"), QStringLiteral("KINGOUKAKU.WAV")})
        QVERIFY(QFile::copy(data.filePath(name), QDir(start.workingDir()).filePath(name)));
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    QVERIFY(form.passHanko()->isHidden());
    PlayingChild child(start.clock(), answerMs);
    HankoWatch watch(start.clock());
    qint64 saidAtMs = -1;
    whenSaying(start.clock(), QStringLiteral("ごうかく"),
               [&] { saidAtMs = start.clock().nowMs(); });
    chooseTest(card, 3, TestKind::Agari);

    QCOMPARE(watch.passes, passed ? 1 : 0);
    if (!passed) {
        QVERIFY(form.passHanko()->isHidden());
        QVERIFY(!sounds.played.contains(QStringLiteral("GOUKAKU.WAV")));
        return;
    }
    QVERIFY(watch.shownAtPass);
    QCOMPARE(watch.gold, gold);
    QCOMPARE(watch.name,
             (gold ? QStringLiteral("きんの はんこ ") : QStringLiteral("はんこ "))
                     + QStringLiteral("3のだん あがり ごうかく"));
    QCOMPARE(sounds.played.filter(QStringLiteral("GOUKAKU")),
             QStringList{gold ? QStringLiteral("KINGOUKAKU.WAV") : QStringLiteral("GOUKAKU.WAV")});
    // With the result, not before it: the bubble says ごうかく within the poll's 50 ms.
    QVERIFY2(saidAtMs >= watch.atMs && saidAtMs - watch.atMs <= 50,
             qPrintable(QStringLiteral("pressed at %1, said at %2").arg(watch.atMs).arg(saidAtMs)));

    const QString folder = QCoreApplication::applicationDirPath();
    const QString which = gold ? QStringLiteral("gold") : QStringLiteral("red");
    watch.pressing.save(folder + QStringLiteral("/passhanko-%1-pressing.png").arg(which));
    watch.pressed.save(folder + QStringLiteral("/passhanko-%1-pressed.png").arg(which));

    // Drawn while it comes down, half seen and larger, and once it is pressed; gone once its
    // time is over.
    QCOMPARE(watch.gone.size(), watch.pressing.size());
    int changed = 0;
    for (int y = 0; y < watch.gone.height(); ++y)
        for (int x = 0; x < watch.gone.width(); ++x)
            changed += watch.pressing.pixel(x, y) != watch.gone.pixel(x, y);
    QVERIFY2(changed > 10000, qPrintable(QString::number(changed)));
    QVERIFY2(hankoPixels(watch.pressed, gold) > 400,
             qPrintable(QString::number(hankoPixels(watch.pressed, gold))));
    QVERIFY(!watch.shownAfter);
    QCOMPARE(hankoPixels(watch.gone, gold), 0);
    QVERIFY(!form.passHanko()->animating());
    QVERIFY(form.passHanko()->isHidden());

    // And it stands on the card beside its row.
    QCoreApplication::processEvents();
    const TestStamp *stamp = card.grid()->testStamp(3, TestKind::Agari);
    QVERIFY(stamp->best().passed);
    QCOMPARE(stamp->best().gold, gold);
}

void TimedTestTest::passStampLook_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<double>("minScale");
    QTest::addColumn<double>("maxScale");
    QTest::addColumn<double>("minOpacity");
    QTest::addColumn<double>("maxOpacity");

    QTest::newRow("before it begins") << -1 << 0.0 << 10.0 << 0.0 << 0.0;
    QTest::newRow("at the start: large and unseen") << 0 << 2.0 << 3.0 << 0.0 << 0.0;
    QTest::newRow("coming down") << 150 << 1.1 << 2.4 << 0.3 << 1.0;
    QTest::newRow("pressed") << PassHanko::PressMs << 1.0 << 1.0 << 1.0 << 1.0;
    QTest::newRow("staying") << PassHanko::PressMs + PassHanko::StayMs - 1 << 1.0 << 1.0 << 1.0
                             << 1.0;
    QTest::newRow("fading") << PassHanko::TotalMs - PassHanko::FadeMs / 2 << 1.0 << 1.0 << 0.4
                            << 0.6;
    QTest::newRow("over") << PassHanko::TotalMs << 0.0 << 10.0 << 0.0 << 0.0;
}

// Comes down in about 0.6 s, stays about 2 s and fades.
void TimedTestTest::passStampLook()
{
    QFETCH(int, ms);
    QFETCH(double, minScale);
    QFETCH(double, maxScale);
    QFETCH(double, minOpacity);
    QFETCH(double, maxOpacity);

    const PassHanko::Look look = PassHanko::lookAt(ms);
    QVERIFY2(look.scale >= minScale - 1e-9 && look.scale <= maxScale + 1e-9,
             qPrintable(QString::number(look.scale)));
    QVERIFY2(look.opacity >= minOpacity - 1e-9 && look.opacity <= maxOpacity + 1e-9,
             qPrintable(QString::number(look.opacity)));
}

void TimedTestTest::stopped_data()
{
    QTest::addColumn<int>("answers");
    QTest::addColumn<int>("pressedAtMs"); // -1: at the question after the answers
    QTest::addColumn<QString>("row");
    // The stopwatch ran from the first question to the button: 0.7 s for each answer and
    // 0.3 s of circle after it, then 0.7 s to the button, which is no answer.
    QTest::newRow("after four right") << 4 << -1 << "agari|4|4|0|0|4700";
    QTest::newRow("at the first question") << 0 << -1 << "agari|0|0|0|0|700";
    QTest::newRow("during the start, before the stopwatch") << 0 << 1500 << "agari|0|0|0|0|0";
    // Pressed at 5.8 s, kept, and taken when the circle ends at 6 s.
    QTest::newRow("during the circle of the third") << 9 << 3000 + 2 * 1000 + 800
                                                   << "agari|3|3|0|0|3000";
}

void TimedTestTest::stopped()
{
    QFETCH(int, answers);
    QFETCH(int, pressedAtMs);
    QFETCH(QString, row);

    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    PlayingChild child(start.clock(), 700, PlayingChild::stoppingAfter(answers));
    if (pressedAtMs >= 0)
        start.clock().after(pressedAtMs, [] { click(tovikbas::form1().Command4()); });
    QString goodbye;
    whenSaying(start.clock(), QStringLiteral("またチャレンジ"),
               [&goodbye] { goodbye = serif(tovikbas::form1()); });
    chooseTest(card, 2, TestKind::Agari);
    QCOMPARE(goodbye, QStringLiteral("またチャレンジしてね。"));
    QVERIFY(!tovikbas::form1().Frame1()->isHidden());
    QVERIFY(!tovikbas::form1().testClock()->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(card.grid()->testStamp(2, TestKind::Agari)->accessibleName(),
             QStringLiteral("2のだん あがり まだ"));

    platform::CloseRecordStore();
    const QStringList rows = recordRows(
            start.recordFile(), "SELECT kind, right_count, asked, finished, passed, ms FROM test");
    QCOMPARE(rows, QStringList{row});
    // Every answer given is linked to the test.
    QCOMPARE(recordRows(start.recordFile(),
                        "SELECT count(*) FROM answer WHERE test = (SELECT id FROM test)"),
             QStringList{row.section(QLatin1Char('|'), 2, 2)});
    QCOMPARE(recordRows(start.recordFile(), "SELECT count(*) FROM answer"),
             QStringList{row.section(QLatin1Char('|'), 2, 2)});
}

void TimedTestTest::goodbyeDuringATest()
{
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    PlayingChild child(start.clock(), 1000);
    // During the fourth question's wait (posed at 6.9 s).
    start.clock().at(start.clock().nowMs() + 7500, [] { requestClose(); });
    chooseTest(card, 4, TestKind::Sagari);
    QVERIFY(platform::ProgramHasEnded());
    tovikbas::Unload();
    platform::CloseRecordStore();
    QCOMPARE(recordRows(start.recordFile(),
                        "SELECT tbl, kind, right_count, asked, finished, passed FROM test"),
             QStringList{"4|sagari|3|3|0|0"});
    QCOMPARE(recordRows(start.recordFile(), "SELECT a, b, test FROM answer ORDER BY id"),
             QStringList({"4|9|1", "4|8|1", "4|7|1"}));
}

void TimedTestTest::startsOnlyAtTheMenu()
{
    FreshStart start;
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    askInTurn(drawsFor(3, 4));
    bool offered = true;
    bool started = false;
    // During the challenge the menu panel is hidden: the row's tests are offered but off, and
    // a test asked for directly does nothing.
    start.clock().after(500, [&] {
        card.offerTests(5);
        offered = card.mnuTests()->actions().at(0)->isEnabled();
        card.mnuTests()->hide();
        form.startTest(5, tovikbas::TestKind::Agari);
        started = form.Frame2()->caption() != QStringLiteral(" チャレンジ ");
        click(form.Command4());
    });
    click(form.Command2());
    QVERIFY(!offered);
    QVERIFY(!started);
    QVERIFY(card.grid()->testStamp(5, TestKind::Agari)->accessibleName().endsWith("まだ"));
    // During the goodbye neither.
    start.clock().after(100, [&] {
        form.startTest(5, tovikbas::TestKind::Agari);
        started = form.Frame2()->isVisible();
    });
    requestClose();
    QVERIFY(platform::ProgramHasEnded());
    QVERIFY(!started);
}

void TimedTestTest::rowLabelOffersTests()
{
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    QWidget *label = card.grid()->rowLabel(8);
    QCOMPARE(label->focusPolicy(), Qt::StrongFocus);

    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(card.mnuTests()->isVisible());
    QStringList offered;
    for (const QAction *action : card.mnuTests()->actions())
        offered << action->text();
    QCOMPARE(offered, QStringList({"あがり", "さがり", "バラバラ"}));
    card.mnuTests()->hide();

    // By keyboard: the name takes the focus, a key opens the menu, Enter takes its choice.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Down}) {
        QTest::keyClick(label, key);
        QVERIFY(card.mnuTests()->isVisible());
        card.mnuTests()->hide();
    }
    PlayingChild child(start.clock(), 800);
    QTest::keyClick(label, Qt::Key_Return);
    QMenu *menu = card.mnuTests();
    menu->setActiveAction(menu->actions().at(1));
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(child.asked.value(0), QStringLiteral("8×9"));
    QCOMPARE(child.asked.size(), 9);
}

void TimedTestTest::stampsAndNames_data()
{
    QTest::addColumn<bool>("passed");
    QTest::addColumn<bool>("gold");
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("name");
    QTest::newRow("not yet") << false << false << 0 << "7のだん バラバラ まだ";
    QTest::newRow("passed") << true << false << 18400 << "7のだん バラバラ ごうかく 18.4びょう";
    QTest::newRow("gold") << true << true << 9050 << "7のだん バラバラ きんの ごうかく 9.0びょう";
}

void TimedTestTest::stampsAndNames()
{
    QFETCH(bool, passed);
    QFETCH(bool, gold);
    QFETCH(int, ms);
    QFETCH(QString, name);

    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    platform::RecordSummary record;
    record.available = true;
    record.tests[size_t(tovikbas::TestIndex(7, TestKind::Barabara))] = {passed, gold, ms};
    card.showRecord(record);
    TestStamp *stamp = card.grid()->testStamp(7, TestKind::Barabara);
    QCOMPARE(stamp->accessibleName(), name);
    QCOMPARE(stamp->isVisible(), true);
    // Its neighbours and the row's はなまる stamp are not touched.
    QCOMPARE(card.grid()->testStamp(7, TestKind::Sagari)->accessibleName(),
             QStringLiteral("7のだん さがり まだ"));
    QCOMPARE(card.grid()->testStamp(6, TestKind::Barabara)->accessibleName(),
             QStringLiteral("6のだん バラバラ まだ"));
    QVERIFY(!card.grid()->stamp(7)->isVisible());
    // The menu of the row says the best time too.
    card.offerTests(7);
    const QString offered = card.mnuTests()->actions().at(2)->text();
    card.mnuTests()->hide();
    QCOMPARE(offered, passed ? QStringLiteral("バラバラ　ごうかく ") + tovikbas::SecondsText(ms)
                             : QStringLiteral("バラバラ"));
}

void TimedTestTest::parentSetsTheLimit()
{
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    QVERIFY(openParentPage(start.clock(), card));
    // The tests stand in the section in place of the practice's figures, at the parent's word.
    QVERIFY(!card.parentTests()->isVisible() && card.chart()->isVisible());
    QTest::mouseClick(card.cmdParentView(), Qt::LeftButton);
    QVERIFY(card.parentTests()->isVisible() && !card.chart()->isVisible());
    QVERIFY(!card.lblMissedFact(0)->isVisible());
    QSpinBox *agari = card.parentTests()->spnLimit(TestKind::Agari);
    QCOMPARE(agari->value(), 30);
    QCOMPARE(card.parentTests()->spnLimit(TestKind::Meijin)->value(), 360);
    agari->setValue(10);
    // The child's own: the settings' value stays for the others.
    QCOMPARE(platform::ReadChildLimits(tovikbas::CurrentChild())[size_t(TestKind::Agari)], 10000);
    QCOMPARE(start.storedSetting(QStringLiteral("TestLimitAgari")), QString());

    // 11.4 s was gold under 30 s; under 10 s it is no pass.
    PlayingChild child(start.clock(), 1000);
    QString said;
    whenSaying(start.clock(), QStringLiteral("ぜんぶ"), [&said] { said = serif(tovikbas::form1()); });
    chooseTest(card, 1, TestKind::Agari);
    QCOMPARE(said, QStringLiteral("ぜんぶ できたね！ 11.4びょう\r\nつぎは もうすこし はやく！"));
    QCoreApplication::processEvents();
    QVERIFY(card.parentTests()->lblTest(0)->text().contains(
            QStringLiteral("1のだん あがり　11.4秒　9問中9問正解")));
    // Reading the record again keeps the parent's choice.
    QVERIFY(card.parentTests()->isVisible() && !card.chart()->isVisible());
    QTest::mouseClick(card.cmdParentView(), Qt::LeftButton);
    QVERIFY(!card.parentTests()->isVisible() && card.chart()->isVisible());

    // A value out of reach in the store falls back to the default.
    start.storeSetting(QStringLiteral("TestLimitSagari"), QStringLiteral(" 99999"));
    QCOMPARE(tovikbas::LimitSeconds(TestKind::Sagari), 35);
    start.storeSetting(QStringLiteral("TestLimitSagari"), QStringLiteral("abc"));
    QCOMPARE(tovikbas::LimitSeconds(TestKind::Sagari), 35);
}

// Siblings of different ages take the same tests, each against their own limits: the card
// shows and changes the limits of the child it shows, and a test keeps the limit it was
// taken under. A child given none has the settings' limit.
void TimedTestTest::eachChildHasOwnLimits()
{
    FreshStart start;
    start.storeSetting(QStringLiteral("TestLimitSagari"), QStringLiteral(" 50"));
    qint32 sister = 0;
    QCOMPARE(platform::AddChild(QStringLiteral("はな"), &sister), platform::ChildChange::Done);
    atTheMenu();
    const qint32 first = tovikbas::CurrentChild();
    KukuCard &card = openCard();
    QTest::mouseClick(card.cmdParentView(), Qt::LeftButton);
    QSpinBox *agari = card.parentTests()->spnLimit(TestKind::Agari);
    QSpinBox *sagari = card.parentTests()->spnLimit(TestKind::Sagari);
    agari->setValue(10);

    QVERIFY(tovikbas::ChooseChild(sister));
    QCOMPARE(agari->value(), 30);
    QCOMPARE(sagari->value(), 50);
    agari->setValue(20);
    sagari->setValue(15);
    {
        // 11.4 s: gold under her 20 s.
        PlayingChild child(start.clock(), 1000);
        chooseTest(card, 1, TestKind::Agari);
    }
    QVERIFY(tovikbas::ChooseChild(first));
    QCOMPARE(agari->value(), 10);
    QCOMPARE(sagari->value(), 50);
    {
        PlayingChild child(start.clock(), 1000);
        chooseTest(card, 1, TestKind::Agari);
    }
    {
        PlayingChild child(start.clock(), 1000);
        chooseTest(card, 1, TestKind::Sagari);
    }
    agari->setValue(40);

    platform::CloseRecordStore();
    QCOMPARE(recordRows(start.recordFile(),
                        "SELECT child, kind, limit_ms, passed, gold FROM test ORDER BY id"),
             QStringList({QStringLiteral("%1|agari|20000|1|1").arg(sister),
                          QStringLiteral("%1|agari|10000|0|0").arg(first),
                          QStringLiteral("%1|sagari|50000|1|1").arg(first)}));
    QCOMPARE(recordRows(start.recordFile(),
                        "SELECT id, ifnull(limit_agari_ms, '-'), ifnull(limit_sagari_ms, '-'), "
                        "ifnull(limit_barabara_ms, '-') FROM child ORDER BY id"),
             QStringList({QStringLiteral("%1|40000|-|-").arg(first),
                          QStringLiteral("%1|20000|15000|-").arg(sister)}));
    QCOMPARE(start.storedSetting(QStringLiteral("TestLimitAgari")), QString());
}

void TimedTestTest::meijin()
{
    FreshStart start;
    atTheMenu();
    for (int table = 1; table <= 9; ++table) {
        if (table == 4 || table == 8)
            continue;
        platform::TestRecord passed;
        passed.table = qint16(table);
        passed.kind = TestKind::Barabara;
        passed.ms = 20000;
        passed.right = passed.asked = 9;
        passed.finished = passed.passed = true;
        passed.limitMs = 40000;
        platform::RecordTest(passed);
    }
    KukuCard &card = openCard();
    QVERIFY(!card.cmdMeijin()->isEnabled());
    QCOMPARE(card.lblMeijin()->accessibleName(),
             QStringLiteral("めいじんまで あと バラバラ 4・8のだん"));

    card.showRecord(platform::ReadRecordSummary(QDate::currentDate()));
    platform::RecordSummary all = platform::ReadRecordSummary(QDate::currentDate());
    for (int table = 1; table <= 9; ++table)
        all.tests[size_t(tovikbas::TestIndex(qint16(table), TestKind::Barabara))].passed = true;
    card.showRecord(all);
    QVERIFY(card.cmdMeijin()->isEnabled());

    // All 81, each once, in a mixed order; the stopwatch counts them with a bar.
    PlayingChild child(start.clock(), 1000);
    QString said;
    whenSaying(start.clock(), QStringLiteral("ごうかく"), [&said] { said = serif(tovikbas::form1()); });
    QString startSaid;
    whenSaying(start.clock(), QStringLiteral("くく めいじん"),
               [&startSaid] { startSaid = serif(tovikbas::form1()); });
    QTest::mouseClick(card.cmdMeijin(), Qt::LeftButton);
    QCOMPARE(startSaid, QStringLiteral("くく めいじん。 よーい、スタート！"));
    QCOMPARE(child.asked.size(), 81);
    QStringList sorted = child.asked;
    sorted.sort();
    QCOMPARE(sorted.removeDuplicates(), qsizetype(0));
    // 80 × 1.3 s + 1 s.
    QCOMPARE(said, QStringLiteral("ごうかく！ 105.0びょう\r\nきんの はんこだよ！"));
    QCoreApplication::processEvents();
    QCOMPARE(card.lblMeijin()->accessibleName(), QStringLiteral("めいじん ごうかく！ 105.0びょう"));
}

// A test under way, its result, and the card with its stamps, written beside the test binary to
// look at; the stopwatch is seen to move.
namespace {

// The colour at the centre of question i's dot on the stopwatch's dot lane.
QColor dotCentre(const QImage &clock, int count, int i)
{
    const qreal ratio = clock.devicePixelRatio();
    const QSizeF size = QSizeF(clock.size()) / ratio;
    const int timeHeight = int(size.height()) * 3 / 5;
    const QRectF lane(2, timeHeight + 3, size.width() - 4, size.height() - timeHeight - 5);
    const qreal pitch = lane.width() / count;
    const QPointF centre(lane.left() + pitch * (i + 0.5), lane.center().y());
    return clock.pixelColor((centre * ratio).toPoint());
}

bool greenish(const QColor &c)
{
    return c.green() > 120 && c.red() < 100 && c.blue() < 120;
}

bool reddish(const QColor &c)
{
    return c.red() > 170 && c.green() < 90 && c.blue() < 90;
}

bool whitish(const QColor &c)
{
    return c.red() > 230 && c.green() > 230 && c.blue() > 230;
}

} // namespace

// Each dot tells right from missed by colour and by shape (a filled dot, a ×), and a screen
// reader hears which one was missed; the missed answer is marked in the answer box during its
// correction and gone after it.
void TimedTestTest::marks_data()
{
    QTest::addColumn<QStringList>("misses");
    QTest::addColumn<QString>("description");

    QTest::newRow("none missed") << QStringList()
                                 << QStringLiteral(
                                            "1もんめ ○ 2もんめ ○ 3もんめ ○ 4もんめ ○ 5もんめ ○ "
                                            "6もんめ ○ 7もんめ ○ 8もんめ ○ 9もんめ ○");
    QTest::newRow("the second and the last missed")
            << QStringList{"4×2", "4×9"}
            << QStringLiteral("1もんめ ○ 2もんめ × 3もんめ ○ 4もんめ ○ 5もんめ ○ 6もんめ ○ "
                              "7もんめ ○ 8もんめ ○ 9もんめ ×");
}

void TimedTestTest::marks()
{
    QFETCH(QStringList, misses);
    QFETCH(QString, description);

    FreshStart start;
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    PlayingChild child(start.clock(), 1000, PlayingChild::missing(misses));
    TestClock *clock = form.testClock();
    struct Seen
    {
        QString typed;
        bool marked;
        QString text1Description;
    };
    QList<Seen> corrections;
    QList<Seen> after;
    QImage midway;
    QString midwayDescription;
    // A correction lasts 2 s from the answer: look 1 s into it, and at the next question.
    class Watch : public tovikbas::DrillListener
    {
    public:
        std::function<void(bool)> judged;
        std::function<void()> posed;
        Watch() { tovikbas::AddDrillListener(this); }
        ~Watch() override { tovikbas::RemoveDrillListener(this); }
        void answerJudged(qint16, qint16, const QString &, qint16, bool right) override
        {
            judged(right);
        }
        void questionPosed(qint16, qint16, bool) override { posed(); }
    } watch;
    bool missBefore = false;
    watch.judged = [&](bool right) {
        if (right)
            return;
        start.clock().after(1000, [&] {
            corrections << Seen{form.Text1()->text(), form.missMarked(),
                                form.Text1()->accessibleDescription()};
        });
    };
    watch.posed = [&] {
        if (std::exchange(missBefore, false))
            after << Seen{form.Text1()->text(), form.missMarked(),
                          form.Text1()->accessibleDescription()};
        if (clock->done() == 2) {
            midway = clock->grab().toImage();
            midwayDescription = clock->accessibleDescription();
        }
    };
    struct MissLater : tovikbas::DrillListener
    {
        bool *flag;
        explicit MissLater(bool *f) : flag(f) { tovikbas::AddDrillListener(this); }
        ~MissLater() override { tovikbas::RemoveDrillListener(this); }
        void answerJudged(qint16, qint16, const QString &, qint16, bool right) override
        {
            *flag = !right;
        }
    } missLater(&missBefore);
    QString lastDescription;
    whenSaying(start.clock(),
               misses.isEmpty() ? QStringLiteral("ごうかく") : QStringLiteral("9もん"),
               [&] { lastDescription = clock->accessibleDescription(); });
    chooseTest(card, 4, TestKind::Agari);

    QCOMPARE(lastDescription, description);
    QCOMPARE(corrections.size(), misses.size());
    for (int i = 0; i < corrections.size(); ++i) {
        const int b = misses[i].right(1).toInt();
        QCOMPARE(corrections[i].typed, QString::number(4 * b + 1));
        QVERIFY(corrections[i].marked);
        QVERIFY(!corrections[i].text1Description.isEmpty());
    }
    for (const Seen &next : after) {
        QCOMPARE(next.typed, QString());
        QVERIFY(!next.marked);
        QCOMPARE(next.text1Description, QString());
    }
    QVERIFY(!form.missMarked());

    // Two answered: the first right, the second as it went; the rest still hollow.
    QVERIFY(!midway.isNull());
    QVERIFY2(greenish(dotCentre(midway, 9, 0)), qPrintable(dotCentre(midway, 9, 0).name()));
    const QColor second = dotCentre(midway, 9, 1);
    if (misses.contains(QStringLiteral("4×2"))) {
        // The × crosses at the dot's centre.
        QVERIFY2(reddish(second), qPrintable(second.name()));
        QCOMPARE(midwayDescription, QStringLiteral("1もんめ ○ 2もんめ ×"));
    } else {
        QVERIFY2(greenish(second), qPrintable(second.name()));
    }
    for (int i = 2; i < 9; ++i)
        QVERIFY2(whitish(dotCentre(midway, 9, i)), qPrintable(dotCentre(midway, 9, i).name()));
}

// While the red circle of a right answer shows, its ring crosses none of what the child
// reads: the stopwatch with its dots, the answer box, the practice's count of what is left.
void TimedTestTest::circleHidesNothing()
{
    FreshStart start;
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    PlayingChild child(start.clock(), 1000);
    QList<QRect> clear;
    bool seenCircle = false;
    // The ring: the circle's outline and its pen, as drawn in the window.
    auto crosses = [&form](const QRect &inWindow) {
        const QRect circle(form.Shape2()->mapTo(&form, QPoint(0, 0)), form.Shape2()->size());
        const QPointF centre = QRectF(circle).center();
        const qreal outer = circle.width() / 2.0 + 1;
        const qreal inner = circle.width() / 2.0 - 4;
        qreal nearest2 = 0;
        qreal farthest2 = 0;
        const QRectF r(inWindow);
        const qreal nx = std::clamp(centre.x(), r.left(), r.right()) - centre.x();
        const qreal ny = std::clamp(centre.y(), r.top(), r.bottom()) - centre.y();
        nearest2 = nx * nx + ny * ny;
        for (const QPointF &corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            const QPointF d = corner - centre;
            farthest2 = std::max(farthest2, d.x() * d.x() + d.y() * d.y());
        }
        // Wholly inside the ring or wholly outside it.
        return !(farthest2 < inner * inner || nearest2 > outer * outer);
    };
    QStringList crossed;
    start.clock().at(start.clock().nowMs() + 4100, [&] {
        seenCircle = form.Shape2()->isVisible();
        const QRect clockRect(form.testClock()->mapTo(&form, QPoint(0, 0)),
                              form.testClock()->size());
        const QRect box(form.Text1()->mapTo(&form, QPoint(0, 0)), form.Text1()->size());
        if (crosses(clockRect))
            crossed << QStringLiteral("stopwatch");
        if (crosses(box))
            crossed << QStringLiteral("answer box");
        click(form.Command4());
    });
    chooseTest(card, 3, TestKind::Agari);
    QVERIFY(seenCircle);
    QCOMPARE(crossed, QStringList());

    // The practice's caption: its text in the gap of the panel's top edge.
    form.Frame2()->setCaption(tovikbas::PracticeCaption(81));
    const QFontMetrics metrics(form.Frame2()->font());
    const QRect caption(
            form.Frame2()->mapTo(&form, QPoint(8, 0)),
            QSize(metrics.horizontalAdvance(form.Frame2()->caption()), metrics.height()));
    QVERIFY(!crosses(caption));
    form.Frame2()->setCaption(QStringLiteral(" チャレンジ "));
}

void TimedTestTest::pictures()
{
    FreshStart start;
    Form1 &form = atTheMenu();
    recordPassedTest(1, TestKind::Agari, 9800, true);
    recordPassedTest(1, TestKind::Sagari, 12300, true);
    recordPassedTest(1, TestKind::Barabara, 21000, false);
    recordPassedTest(2, TestKind::Agari, 17400, false);
    recordPassedTest(2, TestKind::Barabara, 25400, false);
    recordPassedTest(5, TestKind::Agari, 14100, true);
    recordStates(QStringLiteral("kkkkkkkkk kkkkkkkkk kkkpppa.. pp..aa... kkkkkkkpp "
                                "ppp...... ......... ......... ........."));
    KukuCard &card = openCard();
    const QString folder = QCoreApplication::applicationDirPath();

    PlayingChild child(start.clock(), 1500, PlayingChild::missing({QStringLiteral("7×4")}));
    QImage early;
    QImage later;
    const qint64 t0 = start.clock().nowMs();
    start.clock().at(t0 + 3500, [&] { early = form.testClock()->grab().toImage(); });
    start.clock().at(t0 + 8700, [&] {
        later = form.testClock()->grab().toImage();
        form.grab().save(folder + QStringLiteral("/timedtest-running.png"));
    });
    start.clock().at(t0 + 19800, [&] { form.grab().save(folder + QStringLiteral("/timedtest-correction.png")); });
    // 7×9 is answered right at 4.5 s and circled; 7×4 is missed at 13.5 s.
    start.clock().at(t0 + 4600,
                     [&] { form.grab().save(folder + QStringLiteral("/timedtest-circle.png")); });
    start.clock().at(t0 + 14000,
                     [&] { form.grab().save(folder + QStringLiteral("/timedtest-miss.png")); });
    whenSaying(start.clock(), QStringLiteral("9もん"), [&] {
        form.grab().save(folder + QStringLiteral("/timedtest-result.png"));
    });
    chooseTest(card, 7, TestKind::Sagari);
    QVERIFY(!early.isNull() && !later.isNull());
    QVERIFY2(early != later, "the stopwatch did not move");

    QCoreApplication::processEvents();
    QVERIFY(card.grab().save(folder + QStringLiteral("/timedtest-card.png")));
    card.showParentTests(true);
    QVERIFY(card.grab().save(folder + QStringLiteral("/timedtest-card-tests.png")));
    card.showParentTests(false);
    qInfo("pictures in %s/timedtest-*.png", qPrintable(folder));
}

QTEST_MAIN(TimedTestTest)
#include "tst_timedtest.moc"
