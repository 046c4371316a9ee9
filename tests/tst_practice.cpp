// The practice started from the くくカード, on the virtual clock: which facts it asks and in
// what order, how a miss comes back, the finish button and the goodbye, and when it can start.
#include "recordsupport.h"
#include "testsupport.h"

#include "drill/exercises/practice.h"
#include "drill/drilllisteners.h"
#include "drill/rules/practiceorder.h"
#include "drill/tovikbas.h"
#include "platform/programend.h"
#include "platform/random.h"
#include "platform/virtualclock.h"
#include "windows/card/kukucard.h"
#include "windows/cardkeeper.h"
#include "windows/elements/captionpanel.h"
#include "windows/main/form1.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace testsupport;

namespace {

// Every fact known but those drawn otherwise.
QString allKnownBut(const QList<std::pair<QString, char>> &facts)
{
    QString picture(81, QLatin1Char('k'));
    for (const auto &[fact, state] : facts) {
        const int a = fact.left(1).toInt();
        const int b = fact.right(1).toInt();
        picture[(a - 1) * 9 + (b - 1)] = QLatin1Char(state);
    }
    return picture;
}

// A child at the keyboard: answers every question as it comes, right unless told to miss it
// (the facts in misses, once for each time they are listed), and notes what was asked.
class Child
{
public:
    Child(platform::VirtualClock &clock, QStringList misses = {})
        : m_clock(clock), m_misses(std::move(misses))
    {
        m_clock.after(100, [this] { look(); });
    }

    QStringList asked;

private:
    void look()
    {
        Form1 &form = tovikbas::form1();
        if (const auto q = questionShown(); q && form.Text1()->text().isEmpty()) {
            const QString fact = QStringLiteral("%1×%2").arg(q->a).arg(q->b);
            asked << fact;
            const bool miss = m_misses.removeOne(fact);
            typeAnswer(QString::number(q->a * q->b + (miss ? 1 : 0)));
        }
        m_clock.after(100, [this] { look(); });
    }

    platform::VirtualClock &m_clock;
    QStringList m_misses;
};

struct Look
{
    QString upper;
    QString lower;
    QString serif;
    int pose = 0;
    bool challengePanel = false;
    bool menuPanel = false;
    QString caption;
    QString typed;
    bool missMarked = false;

    static Look now()
    {
        const Form1 &form = tovikbas::form1();
        return {form.lblkuku1()->text(),  form.lblkuku2()->text(),    testsupport::serif(form),
                testsupport::pose(form),  !form.Frame2()->isHidden(), !form.Frame1()->isHidden(),
                form.Frame2()->caption(), form.Text1()->text(),       form.missMarked()};
    }
};

class JudgedAnswers : public tovikbas::DrillListener
{
public:
    JudgedAnswers() { tovikbas::AddDrillListener(this); }
    ~JudgedAnswers() override { tovikbas::RemoveDrillListener(this); }
    QStringList seen;

    void answerJudged(qint16 a, qint16 b, const QString &typed, qint16, bool right) override
    {
        seen << QStringLiteral("%1×%2 %3 %4").arg(a).arg(b).arg(typed, right ? "right" : "wrong");
    }
};

} // namespace

class PracticeTest : public QObject
{
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void everyFactForANewChild();
    void neverAskedOnlyWithinTheLevel_data();
    void neverAskedOnlyWithinTheLevel();
    void missedFactComesBack_data();
    void missedFactComesBack();
    void timeline();
    void finishButton();
    void buttonOnlyAtTheMenu_data();
    void buttonOnlyAtTheMenu();
    void nothingLeftToPractise();
    void nothingWithinTheLevel();
    void score_data();
    void score();
    void pictures();
};

void PracticeTest::order_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<float>("draw");
    QTest::addColumn<QStringList>("asked");

    const QString mixed = allKnownBut({{"3×4", 'a'},
                                       {"5×2", 'a'},
                                       {"8×7", 'a'},
                                       {"2×2", 'p'},
                                       {"9×9", 'p'},
                                       {"1×6", '.'},
                                       {"6×1", '.'}});
    // A draw just below one keeps every fact in its place; zero moves each to the front.
    QTest::newRow("もういちど, then れんしゅうちゅう, then まだ")
            << mixed << 0.9999f << QStringList{"3×4", "5×2", "8×7", "2×2", "9×9", "1×6", "6×1"};
    QTest::newRow("shuffled within each group, never across")
            << mixed << 0.0f << QStringList{"5×2", "8×7", "3×4", "9×9", "2×2", "6×1", "1×6"};
    QTest::newRow("a group with none left out")
            << allKnownBut({{"4×4", 'p'}, {"7×3", '.'}}) << 0.5f << QStringList{"4×4", "7×3"};
    QTest::newRow("one fact to learn again")
            << allKnownBut({{"9×8", 'a'}}) << 0.5f << QStringList{"9×8"};
}

void PracticeTest::order()
{
    QFETCH(QString, picture);
    QFETCH(float, draw);
    QFETCH(QStringList, asked);

    FreshStart start;
    recordStates(picture);
    atTheMenu();
    KukuCard &card = openCard();
    platform::SetRandomSource([draw] { return draw; });
    Child child(start.clock());
    QTest::mouseClick(card.cmdPractise(), Qt::LeftButton);

    QCOMPARE(child.asked, asked);
    QVERIFY(!platform::ProgramHasEnded());
}

void PracticeTest::everyFactForANewChild()
{
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    platform::SetRandomSource([] { return 0.9999f; });
    Child child(start.clock());
    QTest::mouseClick(card.cmdPractise(), Qt::LeftButton);

    QStringList all;
    for (int a = 1; a <= 9; ++a) {
        for (int b = 1; b <= 9; ++b)
            all << QStringLiteral("%1×%2").arg(a).arg(b);
    }
    QCOMPARE(child.asked, all);
}

// Facts never asked come only from the tables the level reaches; those answered before come
// from every table, whatever the level.
void PracticeTest::neverAskedOnlyWithinTheLevel_data()
{
    QTest::addColumn<int>("levelItem");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("asked");

    const QString spread = allKnownBut(
            {{"8×1", 'a'}, {"7×2", 'p'}, {"2×5", '.'}, {"3×9", '.'}, {"5×5", '.'}, {"9×9", '.'}});
    QTest::newRow("レベル1: まだ of tables 1 to 3")
            << 0 << spread << QStringList{"8×1", "7×2", "2×5", "3×9"};
    QTest::newRow("レベル2: まだ of tables 1 to 6")
            << 1 << spread << QStringList{"8×1", "7×2", "2×5", "3×9", "5×5"};
    QTest::newRow("レベル3: まだ of every table")
            << 2 << spread << QStringList{"8×1", "7×2", "2×5", "3×9", "5×5", "9×9"};
    QTest::newRow("a new child at レベル1: the first three tables")
            << 0 << QString(81, QLatin1Char('.'))
            << QStringList{"1×1", "1×2", "1×3", "1×4", "1×5", "1×6", "1×7", "1×8", "1×9",
                           "2×1", "2×2", "2×3", "2×4", "2×5", "2×6", "2×7", "2×8", "2×9",
                           "3×1", "3×2", "3×3", "3×4", "3×5", "3×6", "3×7", "3×8", "3×9"};
}

void PracticeTest::neverAskedOnlyWithinTheLevel()
{
    QFETCH(int, levelItem);
    QFETCH(QString, picture);
    QFETCH(QStringList, asked);

    FreshStart start;
    recordStates(picture);
    Form1 &form = atTheMenu();
    form.lvl(levelItem)->trigger();
    KukuCard &card = openCard();
    platform::SetRandomSource([] { return 0.9999f; });
    Child child(start.clock());
    QTest::mouseClick(card.cmdPractise(), Qt::LeftButton);

    QCOMPARE(child.asked, asked);
}

void PracticeTest::missedFactComesBack_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("misses");
    QTest::addColumn<QStringList>("asked");

    const QString six = allKnownBut(
            {{"1×1", 'a'}, {"1×2", 'a'}, {"1×3", 'a'}, {"1×4", 'a'}, {"1×5", 'a'}, {"1×6", 'a'}});
    QTest::newRow("after three others")
            << six << QStringList{"1×1"}
            << QStringList{"1×1", "1×2", "1×3", "1×4", "1×1", "1×5", "1×6"};
    QTest::newRow("missed twice, back twice")
            << six << QStringList{"1×2", "1×2"}
            << QStringList{"1×1", "1×2", "1×3", "1×4", "1×5", "1×2", "1×6", "1×2"};
    QTest::newRow("near the end: last")
            << six << QStringList{"1×5"}
            << QStringList{"1×1", "1×2", "1×3", "1×4", "1×5", "1×6", "1×5"};
    QTest::newRow("the only one: again at once")
            << allKnownBut({{"7×8", 'a'}}) << QStringList{"7×8", "7×8", "7×8"}
            << QStringList{"7×8", "7×8", "7×8", "7×8"};
}

void PracticeTest::missedFactComesBack()
{
    QFETCH(QString, picture);
    QFETCH(QStringList, misses);
    QFETCH(QStringList, asked);

    FreshStart start;
    recordStates(picture);
    atTheMenu();
    KukuCard &card = openCard();
    platform::SetRandomSource([] { return 0.9999f; });
    Child child(start.clock(), misses);
    QTest::mouseClick(card.cmdPractise(), Qt::LeftButton);

    QCOMPARE(child.asked, asked);
}

void PracticeTest::timeline()
{
    FreshStart start;
    recordStates(allKnownBut({{"3×4", 'a'}, {"6×7", 'p'}}));
    Form1 &form = atTheMenu();
    const QPoint menuPlace = form.Frame1()->pos();
    KukuCard &card = openCard();
    QCOMPARE(QApplication::activeWindow(), &card);
    JudgedAnswers judged;
    QMap<int, Look> seen;
    QWidget *activeAtFirst = nullptr;
    QPoint panelAt;
    start.clock().at(500, [&] {
        activeAtFirst = QApplication::activeWindow();
        panelAt = form.Frame2()->pos();
    });
    // 3×4 missed at 1 s, 6×7 right at 4.5 s, 3×4 right at 7.5 s.
    start.clock().at(1000, [] { typeAnswer(QStringLiteral("13")); });
    start.clock().at(4500, [] { typeAnswer(QStringLiteral("42")); });
    start.clock().at(7500, [] { typeAnswer(QStringLiteral("12")); });
    for (int t : {500, 1100, 3400, 3600, 4600, 6400, 6600, 7600, 9400, 9600, 12400, 12600, 13900})
        start.clock().at(t, [&seen, t] { seen[t] = Look::now(); });
    QTest::mouseClick(card.cmdPractise(), Qt::LeftButton);

    QCOMPARE(activeAtFirst, &form);
    QCOMPARE(panelAt, menuPlace);
    auto expect = [&](int t, const QString &lower, const QString &serifText, int mascot) {
        const Look &look = seen[t];
        QVERIFY2(look.lower == lower && look.serif == serifText && look.pose == mascot,
                 qPrintable(QStringLiteral("at %1 ms: '%2', '%3', pose %4")
                                    .arg(t)
                                    .arg(look.lower, look.serif)
                                    .arg(look.pose)));
    };
    expect(500, QStringLiteral("3×4＝ ？"), Prompt, 0);
    QCOMPARE(seen[500].upper, QStringLiteral("さんし ？"));
    expect(1100, QStringLiteral("3×4＝12"), Correction, 3);
    expect(3400, QStringLiteral("3×4＝12"), Correction, 3);
    expect(3600, QStringLiteral("6×7＝ ？"), Prompt, 0);
    expect(4600, QStringLiteral("6×7＝42"), Praise, 2);
    expect(6400, QStringLiteral("6×7＝42"), Praise, 2);
    // Nothing else is left, so the missed one comes straight back.
    expect(6600, QStringLiteral("3×4＝ ？"), Prompt, 0);
    expect(7600, QStringLiteral("3×4＝12"), Praise, 2);
    // Three answers, two of them right: said for 3 s in the panel, then the goodbye.
    const QString score = QStringLiteral("3もんちゅう 2もん せいかい\r\nよく がんばったね！");
    QCOMPARE(tovikbas::PracticeResult(3, 2), score);
    expect(9600, QStringLiteral("3×4＝12"), score, 2);
    expect(12400, QStringLiteral("3×4＝12"), score, 2);
    expect(12600, QString(), ComeBack, 1);
    expect(13900, QString(), ComeBack, 1);
    for (int t : {500, 3600, 6600, 7600, 9600, 12400})
        QVERIFY(seen[t].challengePanel && !seen[t].menuPanel);
    for (int t : {12600, 13900})
        QVERIFY(!seen[t].challengePanel && seen[t].menuPanel);
    // How many are left to answer right, the one asked included; a miss stays among them.
    QCOMPARE(seen[500].caption, QStringLiteral(" あと 2もん "));
    QCOMPARE(seen[3600].caption, QStringLiteral(" あと 2もん "));
    QCOMPARE(seen[6600].caption, QStringLiteral(" あと 1もん "));
    QCOMPARE(seen[9600].caption, QStringLiteral(" あと 0もん "));
    QCOMPARE(form.Frame2()->caption(), QStringLiteral(" チャレンジ "));
    // The miss is marked in the answer box all through its correction, then the box is empty.
    for (int t : {1100, 3400}) {
        QVERIFY2(seen[t].missMarked, qPrintable(QString::number(t)));
        QCOMPARE(seen[t].typed, QStringLiteral("13"));
    }
    for (int t : {3600, 4600, 7600}) {
        QVERIFY2(!seen[t].missMarked, qPrintable(QString::number(t)));
    }
    QCOMPARE(seen[4600].typed, QStringLiteral("42"));
    QCOMPARE(start.clock().nowMs(), 14000);
    QVERIFY(!bubbleOpen(form));
    // Told to whoever keeps the record, like the challenge's answers.
    QCOMPARE(judged.seen, QStringList({"3×4 13 wrong", "6×7 42 right", "3×4 12 right"}));
    // The card stays open behind the main window.
    QVERIFY(card.isVisible());
}

void PracticeTest::finishButton()
{
    FreshStart start;
    recordStates(allKnownBut({{"2×3", 'a'}, {"4×5", 'a'}, {"6×7", '.'}}));
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    platform::SetRandomSource([] { return 0.9999f; });
    QStringList asked;
    QList<Look> finishing;
    start.clock().at(500, [&] { asked << form.lblkuku2()->text(); });
    start.clock().at(1000, [] { typeAnswer(QStringLiteral("6")); });
    start.clock().at(3500, [&] {
        asked << form.lblkuku2()->text();
        typeInto(form.Text1(), QStringLiteral("2"));
        click(form.Command4());
    });
    for (int t : {3550, 4950})
        start.clock().at(t, [&] { finishing << Look::now(); });
    QTest::mouseClick(card.cmdPractise(), Qt::LeftButton);

    QCOMPARE(asked, QStringList({"2×3＝ ？", "4×5＝ ？"}));
    for (const Look &look : finishing) {
        QVERIFY(look.menuPanel && !look.challengePanel);
        QCOMPARE(look.upper, QString());
        QCOMPARE(look.lower, QString());
        QCOMPARE(look.serif, ComeBack);
        QCOMPARE(look.pose, 1);
    }
    QCOMPARE(start.clock().nowMs(), 5000);
    QVERIFY(card.cmdPractise()->isEnabled());
}

void PracticeTest::buttonOnlyAtTheMenu_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("at the menu") << "menu" << true;
    QTest::newRow("during the greeting") << "greeting" << false;
    QTest::newRow("during a table") << "table" << false;
    QTest::newRow("during the challenge") << "challenge" << false;
    QTest::newRow("during the practice") << "practice" << false;
    QTest::newRow("during the goodbye") << "goodbye" << false;
    QTest::newRow("back at the menu after the challenge") << "after challenge" << true;
}

void PracticeTest::buttonOnlyAtTheMenu()
{
    QFETCH(QString, moment);
    QFETCH(bool, enabled);

    ignorePopupGrabWarnings();
    FreshStart start;
    recordStates(allKnownBut({{"3×4", 'a'}, {"6×7", 'p'}}));
    bool seenEnabled = !enabled;
    int askedBefore = -1;
    int askedAfter = -1;
    JudgedAnswers judged;
    // Tries the button at the moment: it must be as enabled as it looks, no more.
    auto tryIt = [&] {
        KukuCard *card = CardKeeper::cardOf(tovikbas::form1());
        seenEnabled = card->cmdPractise()->isEnabled();
        askedBefore = int(judged.seen.size());
        const QString lowerBefore = tovikbas::form1().lblkuku2()->text();
        if (!seenEnabled) {
            // A click the toolkit would drop anyway; the window must not start a practice
            // either when asked straight.
            tovikbas::form1().startPractice();
            QCOMPARE(tovikbas::form1().lblkuku2()->text(), lowerBefore);
        }
        askedAfter = int(judged.seen.size());
    };

    if (moment == QLatin1String("greeting")) {
        start.clock().at(OpeningMs + 1000, [&] {
            tovikbas::form1().mnuCard()->trigger();
            tryIt();
        });
        runUntilEnd([] { tovikbas::Main(); });
        QVERIFY(!platform::ProgramHasEnded());
        // Once the menu panel is up, the button comes alive.
        QVERIFY(CardKeeper::cardOf(tovikbas::form1())->cmdPractise()->isEnabled());
    } else {
        Form1 &form = atTheMenu();
        openCard();
        if (moment == QLatin1String("menu")) {
            tryIt();
        } else if (moment == QLatin1String("table")) {
            start.clock().at(5000, tryIt);
            click(form.Command1(1));
        } else if (moment == QLatin1String("challenge")
                   || moment == QLatin1String("after challenge")) {
            askInTurn(drawsFor(2, 2));
            start.clock().at(500, [&] {
                if (moment == QLatin1String("challenge"))
                    tryIt();
                click(form.Command4());
            });
            click(form.Command2());
            if (moment == QLatin1String("after challenge"))
                tryIt();
        } else if (moment == QLatin1String("practice")) {
            start.clock().at(500, [&] {
                tryIt();
                click(form.Command4());
            });
            QTest::mouseClick(CardKeeper::cardOf(form)->cmdPractise(), Qt::LeftButton);
        } else if (moment == QLatin1String("goodbye")) {
            start.clock().at(700, tryIt);
            requestClose();
            QVERIFY(platform::ProgramHasEnded());
        }
    }
    QCOMPARE(seenEnabled, enabled);
    QCOMPARE(askedAfter, askedBefore);
}

void PracticeTest::nothingLeftToPractise()
{
    FreshStart start;
    recordStates(allKnownBut({}));
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();

    QVERIFY(!card.cmdPractise()->isEnabled());
    QTest::mouseClick(card.cmdPractise(), Qt::LeftButton);
    QVERIFY(!form.Frame1()->isHidden());
    QCOMPARE(start.clock().nowMs(), 0);
}

// Nothing within the level: a fact never asked beyond it waits for a higher one.
void PracticeTest::nothingWithinTheLevel()
{
    FreshStart start;
    recordStates(allKnownBut({{"9×9", '.'}}));
    Form1 &form = atTheMenu();
    form.lvl(0)->trigger();
    KukuCard &card = openCard();
    QVERIFY(!card.cmdPractise()->isEnabled());
    form.lvl(2)->trigger();
    card.refresh();
    QVERIFY(card.cmdPractise()->isEnabled());
}

// The score at the end counts every answer given, a fact missed and asked again included;
// the finish button ends with no score, as a test stopped has none.
void PracticeTest::score_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("misses");
    QTest::addColumn<int>("finishAfter");
    QTest::addColumn<QString>("said");

    const QString three = allKnownBut({{"2×3", 'a'}, {"4×5", 'p'}, {"6×7", '.'}});
    QTest::newRow("all right the first time")
            << three << QStringList() << -1
            << QStringLiteral("3もんちゅう 3もん せいかい\r\nぜんぶ できたね！");
    QTest::newRow("one missed twice")
            << three << QStringList{"4×5", "4×5"} << -1
            << QStringLiteral("5もんちゅう 3もん せいかい\r\nよく がんばったね！");
    QTest::newRow("a single fact, missed once")
            << allKnownBut({{"9×9", 'a'}}) << QStringList{"9×9"} << -1
            << QStringLiteral("2もんちゅう 1もん せいかい\r\nよく がんばったね！");
    QTest::newRow("finished early: no score") << three << QStringList{"2×3"} << 2 << QString();
}

void PracticeTest::score()
{
    QFETCH(QString, picture);
    QFETCH(QStringList, misses);
    QFETCH(int, finishAfter);
    QFETCH(QString, said);

    FreshStart start;
    recordStates(picture);
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    platform::SetRandomSource([] { return 0.9999f; });
    // Told to the voice as every bubble is: what opens last before the goodbye.
    struct Bubbles : tovikbas::DrillListener
    {
        Bubbles() { tovikbas::AddDrillListener(this); }
        ~Bubbles() override { tovikbas::RemoveDrillListener(this); }
        void bubbleOpened(const QString &text, tovikbas::Pose, int shownMs) override
        {
            opened << QStringLiteral("%1 (%2)").arg(text).arg(shownMs);
        }
        QStringList opened;
    } bubbles;
    int answers = 0;
    std::function<void()> look = [&] {
        if (const auto q = questionShown(); q && form.Text1()->text().isEmpty()) {
            if (answers == finishAfter) {
                click(form.Command4());
                return;
            }
            ++answers;
            const QString fact = QStringLiteral("%1×%2").arg(q->a).arg(q->b);
            typeAnswer(QString::number(q->a * q->b + (misses.removeOne(fact) ? 1 : 0)));
        }
        start.clock().after(100, look);
    };
    start.clock().after(100, look);
    QTest::mouseClick(card.cmdPractise(), Qt::LeftButton);

    QVERIFY(!bubbles.opened.isEmpty());
    QCOMPARE(bubbles.opened.last(), QStringLiteral("%1 (1500)").arg(ComeBack));
    const QString beforeGoodbye = bubbles.opened.value(bubbles.opened.size() - 2);
    if (said.isEmpty())
        QVERIFY2(!beforeGoodbye.contains(QStringLiteral("せいかい")), qPrintable(beforeGoodbye));
    else
        QCOMPARE(beforeGoodbye, QStringLiteral("%1 (3000)").arg(said));
    // The challenge finds its panel as it was.
    QVERIFY(!form.Command3()->isHidden());
    QCOMPARE(form.Frame2()->caption(), QStringLiteral(" チャレンジ "));
}

// Pictures to look at: a miss marked in the answer box, and the score at the end.
void PracticeTest::pictures()
{
    FreshStart start;
    recordStates(allKnownBut({{"3×4", 'a'}, {"6×7", 'p'}}));
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    const QString folder = QCoreApplication::applicationDirPath();
    start.clock().at(1000, [] { typeAnswer(QStringLiteral("13")); });
    start.clock().at(1500,
                     [&] { form.grab().save(folder + QStringLiteral("/practice-miss.png")); });
    start.clock().at(4500, [] { typeAnswer(QStringLiteral("42")); });
    start.clock().at(5000,
                     [&] { form.grab().save(folder + QStringLiteral("/practice-right.png")); });
    start.clock().at(7500, [] { typeAnswer(QStringLiteral("12")); });
    start.clock().at(10000,
                     [&] { form.grab().save(folder + QStringLiteral("/practice-score.png")); });
    QTest::mouseClick(card.cmdPractise(), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/practice-score.png")));
    qInfo("pictures in %s/practice-*.png", qPrintable(folder));
}

QTEST_MAIN(PracticeTest)
#include "tst_practice.moc"
