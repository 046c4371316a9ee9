// A child's day from the first screen, on the virtual clock: today's lesson where she looks,
// what it has left, a miss she corrects herself, praise that changes, and what comes after
// a pass.

#include "contrastsupport.h"
#include "playingchild.h"
#include "recordsupport.h"
#include "standarderror.h"
#include "testsupport.h"

#include "drill/exercises/dailylesson.h"
#include "drill/exercises/timedtest.h"
#include "drill/stage.h"
#include "drill/tovikbas.h"
#include "platform/record/recordstore.h"
#include "platform/virtualclock.h"
#include "windows/card/kukucard.h"
#include "windows/card/parent/recordnotice.h"
#include "windows/cardkeeper.h"
#include "windows/elements/captionpanel.h"
#include "windows/elements/shapeelement.h"
#include "windows/main/form1.h"
#include "windows/main/lessonbutton.h"
#include "windows/main/passhanko.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace testsupport;
using Move = PlayingChild::Move;

namespace {

// The push button a child sees on the main window under that name, if one shows.
QPushButton *shownButtonNamed(const QString &name)
{
    for (QPushButton *button : tovikbas::form1().findChildren<QPushButton *>()) {
        if (button->accessibleName() == name && button->isVisible())
            return button;
    }
    return nullptr;
}

// The number "あと N もん" shows, or -1 while it does not show.
int questionsLeftShown()
{
    const QLabel *label = tovikbas::form1().lblQuestionsLeft();
    if (!label->isVisible())
        return -1;
    QString text = label->text();
    text.remove(QStringLiteral("あと ")).remove(QStringLiteral("もん"));
    return text.toInt();
}

// What the child sees of each question as it is posed and as its answer is judged.
class QuestionWatch final : public tovikbas::DrillListener
{
public:
    QuestionWatch() { tovikbas::AddDrillListener(this); }
    ~QuestionWatch() override { tovikbas::RemoveDrillListener(this); }

    QList<int> leftAtQuestion;
    QList<bool> answerBoxDuringPresentation;
    QList<bool> markedAfterMiss;
    QList<qint64> posedAtMs;
    platform::VirtualClock *clock = nullptr;

    void questionPosed(qint16, qint16, bool) override
    {
        leftAtQuestion << questionsLeftShown();
        if (clock)
            posedAtMs << clock->nowMs();
    }
    void rowAtRest(qint16, qint16) override
    {
        if (tovikbas::stage().current() == tovikbas::Drill::Lesson)
            answerBoxDuringPresentation << tovikbas::form1().Text1()->isVisible();
    }
    void bubbleOpened(const QString &text, tovikbas::Pose, int) override
    {
        if (text.startsWith(QStringLiteral("ちがうよ")))
            markedAfterMiss << tovikbas::form1().missMarked();
    }
};

} // namespace

class ChildsDayTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ignorePopupGrabWarnings(); }
    void lessonFromTheFirstScreen();
    void missCopiedBeforeGoingOn();
    void challengeMarksTheMiss();
    void praiseChangesAndFastHasItsOwn();
    void nextTest_data();
    void nextTest();
    void afterAPassTheCardAndTheNextStep();
    void noStampPromisedThatWasNotKept();
    void addedTextsStandOut_data();
    void addedTextsStandOut();
};

// After the greeting a button named きょうの くく shows on the window; one click starts the
// lesson, which tells how much is left; once done, the button says so.
void ChildsDayTest::lessonFromTheFirstScreen()
{
    FreshStart start;
    start.storeSetting(QStringLiteral("LessonMinutes"), QStringLiteral(" 3"));
    tovikbas::Main();
    Form1 &form = tovikbas::form1();
    QPushButton *lesson = shownButtonNamed(QStringLiteral("きょうの くく"));
    QVERIFY(lesson);
    QVERIFY(form.rect().contains(lesson->geometry()));
    // Nothing of the specified elements under it.
    const QList<QWidget *> elements{form.Frame1(), form.Shape1(), form.kukupic(), form.Picture2(),
                                    form.cmdCard()};
    for (QWidget *element : elements)
        QVERIFY(!lesson->geometry().intersects(element->geometry()));
    QCOMPARE(lesson->accessibleDescription(), QStringLiteral("きょうは まだ"));
    QVERIFY(lesson->height() >= 40);

    QuestionWatch watch;
    watch.clock = &start.clock();
    PlayingChild child(start.clock(), 1500);
    // Pictures in the build tree to look at: the table read with no answer box, a question
    // with what is left, a miss marked.
    child.afterJudged = [&](int n) {
        if (n == 3)
            form.grab().save(QCoreApplication::applicationDirPath() + "/lesson-question.png");
    };
    whenSaying(start.clock(), QStringLiteral("くく 5のだん"), [&] {
        start.clock().after(6000, [&] {
            form.grab().save(QCoreApplication::applicationDirPath() + "/lesson-table.png");
        });
    });
    QString caption;
    start.clock().after(100, [&] { caption = form.Frame2()->caption(); });
    QTest::mouseClick(lesson, Qt::LeftButton);

    QCOMPARE(caption, QStringLiteral(" きょうの くく "));
    QVERIFY(child.asked.size() >= 20);
    // A new child hears the first table before she is asked, with no answer box meanwhile.
    QVERIFY(!watch.answerBoxDuringPresentation.isEmpty());
    QVERIFY(!watch.answerBoxDuringPresentation.contains(true));
    // What is left shows at every question and only falls as she answers, to 1 at the last.
    QCOMPARE(watch.leftAtQuestion.size(), child.asked.size());
    QVERIFY(!watch.leftAtQuestion.contains(-1));
    QVERIFY2(watch.leftAtQuestion.first() > watch.leftAtQuestion.last(),
             qPrintable(QString::number(watch.leftAtQuestion.first())));
    for (qsizetype i = 1; i < watch.leftAtQuestion.size(); ++i) {
        if (watch.leftAtQuestion[i - 1] > 1)
            QVERIFY(watch.leftAtQuestion[i] <= watch.leftAtQuestion[i - 1]);
    }
    QCOMPARE(watch.leftAtQuestion.last(), 1);
    QVERIFY(!form.lblQuestionsLeft()->isVisible());

    lesson = shownButtonNamed(QStringLiteral("きょうの くく"));
    QVERIFY(lesson);
    QVERIFY(lesson->accessibleDescription().startsWith(QStringLiteral("できた！")));
}

// A miss in the lesson is marked as the tests mark it; the next question waits until she has
// typed the right answer, and the copy is no answer of the fact.
void ChildsDayTest::missCopiedBeforeGoingOn()
{
    FreshStart start;
    // A child who has met the 3 table: the lesson asks at once.
    recordAnswers(3, 4, QStringLiteral("r3"));
    Form1 &form = atTheMenu();
    QuestionWatch watch;
    PlayingChild child(start.clock(), 1000, [](int n, qint16, qint16) {
        return n == 1 ? Move::Wrong : n <= 3 ? Move::Right : Move::Stop;
    });
    child.wrongCopiesFirst = 1;
    form.startLesson();

    QCOMPARE(watch.markedAfterMiss, QList<bool>{true});
    QVERIFY(child.copiedAtMs > 0);
    QVERIFY(child.posedAtMs.size() >= 2);
    QVERIFY2(child.posedAtMs[1] > child.copiedAtMs,
             qPrintable(QStringLiteral("%1 %2").arg(child.posedAtMs[1]).arg(child.copiedAtMs)));
    // Three answers: the miss and two right ones; neither copy is one.
    platform::CloseRecordStore();
    QCOMPARE(recordRows(start.recordFile(), "SELECT count(*) FROM answer WHERE lesson IS NOT NULL"),
             QStringList{"3"});
}

// In the challenge the typed number is marked during the correction, and nothing else of it
// changes (its timeline tests hold it).
void ChildsDayTest::challengeMarksTheMiss()
{
    FreshStart start;
    Form1 &form = atTheMenu();
    QuestionWatch watch;
    PlayingChild child(start.clock(), 1000,
                       [](int n, qint16, qint16) { return n == 1 ? Move::Wrong : Move::Stop; });
    click(form.Command2());
    QCOMPARE(watch.markedAfterMiss, QList<bool>{true});
    QVERIFY(!form.missMarked());
}

void ChildsDayTest::praiseChangesAndFastHasItsOwn()
{
    FreshStart start;
    recordAnswers(3, 4, QStringLiteral("r3"));
    Form1 &form = atTheMenu();
    // Slow answers, then a fast one.
    struct Timed final : tovikbas::DrillListener
    {
        platform::VirtualClock *clock;
        int asked = 0;
        QStringList praised;
        void questionPosed(qint16 a, qint16 b, bool) override
        {
            ++asked;
            const int ms = asked == 5 ? 1500 : 4000;
            if (asked > 6) {
                clock->after(500, [] { click(tovikbas::form1().Command4()); });
                return;
            }
            clock->after(ms, [value = a * b] { typeAnswer(QString::number(value)); });
        }
        void bubbleOpened(const QString &text, tovikbas::Pose pose, int) override
        {
            if (pose == tovikbas::Pose::Delighted && tovikbas::stage().answering()
                && tovikbas::form1().Shape2()->isVisible() == false && text.endsWith(u'!'))
                praised << text;
        }
    } child;
    child.clock = &start.clock();
    tovikbas::AddDrillListener(&child);
    form.startLesson();
    tovikbas::RemoveDrillListener(&child);

    QVERIFY2(child.praised.size() >= 5, qPrintable(child.praised.join('|')));
    for (qsizetype i = 1; i < child.praised.size(); ++i)
        QVERIFY2(child.praised[i] != child.praised[i - 1], qPrintable(child.praised.join('|')));
    QCOMPARE(child.praised.count(QStringLiteral("はやい! すごい!")), 1);
    QCOMPARE(child.praised.indexOf(QStringLiteral("はやい! すごい!")), 4);
}

void ChildsDayTest::nextTest_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<tovikbas::TestKind>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("あがり, then さがり")
            << 3 << tovikbas::TestKind::Agari << "つぎは 3のだん さがり だよ！";
    QTest::newRow("さがり, then バラバラ")
            << 3 << tovikbas::TestKind::Sagari << "つぎは 3のだん バラバラ だよ！";
    QTest::newRow("バラバラ, then the next table")
            << 3 << tovikbas::TestKind::Barabara << "つぎは 4のだん あがり だよ！";
    QTest::newRow("the last table's バラバラ, then めいじん")
            << 9 << tovikbas::TestKind::Barabara << "つぎは くく めいじん だよ！";
    QTest::newRow("めいじん itself")
            << 0 << tovikbas::TestKind::Meijin << "くく めいじん！ おめでとう！";
}

void ChildsDayTest::nextTest()
{
    QFETCH(int, table);
    QFETCH(tovikbas::TestKind, kind);
    QFETCH(QString, said);
    QCOMPARE(tovikbas::NextTestText(qint16(table), kind), said);
}

// After a pass the stamp goes at a click, the card comes forward with it, and she hears
// what comes next.
void ChildsDayTest::afterAPassTheCardAndTheNextStep()
{
    FreshStart start;
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    card.hide();
    PlayingChild child(start.clock(), 1000);
    bool cardShownAtNext = false;
    qreal before = -1;
    qreal after = -1;
    whenSaying(start.clock(), QStringLiteral("ごうかく"), [&] {
        start.clock().after(1000, [&] {
            before = form.passHanko()->lookNow().opacity;
            QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, QPoint(20, 370));
        });
        // Past the fade, well before the 4 s it would otherwise stay.
        start.clock().after(1600, [&] { after = form.passHanko()->lookNow().opacity; });
    });
    whenSaying(start.clock(), QStringLiteral("つぎは"),
               [&] { cardShownAtNext = card.isVisible(); });
    form.startTest(3, tovikbas::TestKind::Agari);
    QCOMPARE(before, 1.0);
    QCOMPARE(after, 0.0);
    QVERIFY(cardShownAtNext);
    QCOMPARE(child.heard.last(), QStringLiteral("つぎは 3のだん さがり だよ！"));
}

// A lesson whose row the record could not keep says so kindly instead of promising a stamp.
void ChildsDayTest::noStampPromisedThatWasNotKept()
{
    FreshStart start;
    StandardError errors;
    // The record's folder taken by a file: nothing can be kept.
    writeFile(QFileInfo(start.recordFile()).path(), "not a folder");
    start.storeSetting(QStringLiteral("LessonMinutes"), QStringLiteral(" 3"));
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    card.hide();
    PlayingChild child(start.clock(), 1500);
    form.startLesson();
    QVERIFY(child.asked.size() >= 20);
    QVERIFY2(child.heard.last().startsWith(QStringLiteral("きょうの はんこは おせなかったよ。")),
             qPrintable(child.heard.last()));
    QVERIFY(!child.heard.contains(QStringLiteral("がんばりカードに はんこを おしたよ！")));
    QVERIFY(!card.isVisible());
    // The parent's page says so once a record is there to say it beside.
    QCOMPARE(tovikbas::UnkeptLessons(), 1);
    platform::RecordSummary kept;
    kept.available = true;
    QVERIFY2(RecordNotice::textFor(kept).contains(QStringLiteral("記録に残せませんでした")),
             qPrintable(RecordNotice::textFor(kept)));
}

void ChildsDayTest::addedTextsStandOut_data()
{
    QTest::addColumn<bool>("lessonDone");
    QTest::newRow("today's lesson still to do") << false;
    QTest::newRow("today's lesson done") << true;
}

// What the main window shows beside its own elements stands out by 4.5:1 or more: the lesson
// button in both of its states, what a lesson has left, and the line of a copy that keeps
// no record, measured from their colours and a picture of the window.
void ChildsDayTest::addedTextsStandOut()
{
    QFETCH(bool, lessonDone);
    using namespace contrastsupport;
    const double button = contrastRatio(LessonButton::ink(), LessonButton::background(lessonDone));
    QVERIFY2(button >= Readable, qPrintable(QString::number(button)));

    FreshStart start;
    Form1 &form = atTheMenu();
    form.showQuestionsLeft(7);
    form.lblNoRecord()->setText(QStringLiteral("こたえは きろく されないよ"));
    form.lblNoRecord()->show();
    int measured = 0;
    for (const ShownText &shown : shownTexts(&form)) {
        const QString name = shown.widget->objectName();
        if (name != QLatin1String("lblQuestionsLeft") && name != QLatin1String("lblNoRecord"))
            continue;
        ++measured;
        QVERIFY2(shown.ratio >= Readable, qPrintable(shown.describe()));
    }
    // Both were found and measured, not passed over.
    QCOMPARE(measured, 2);
}

QTEST_MAIN(ChildsDayTest)
#include "tst_childsday.moc"
