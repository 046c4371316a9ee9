// The くくカード drawn from a record: what each cell says to a screen reader, the bar, the
// stamps, the parent's section, the window itself, and a picture of it for the eye.
#include "contrastsupport.h"
#include "recordsupport.h"
#include "testsupport.h"

#include "drill/children.h"
#include "drill/drilllisteners.h"
#include "drill/rules/testrule.h"
#include "drill/tovikbas.h"
#include "platform/programend.h"
#include "platform/record/recordstore.h"
#include "platform/virtualclock.h"
#include "windows/card/cardlegend.h"
#include "windows/card/hanamarubar.h"
#include "windows/card/kukucard.h"
#include "windows/card/kukucell.h"
#include "windows/card/kukugrid.h"
#include "windows/card/parent/childrow.h"
#include "windows/card/parent/daychart.h"
#include "windows/card/parent/lessonfigures.h"
#include "windows/card/parent/parentpage.h"
#include "windows/card/parent/parentsection.h"
#include "windows/card/parent/parenttests.h"
#include "windows/card/parent/recordnotice.h"
#include "windows/card/rowstamp.h"
#include "windows/card/tablelabel.h"
#include "windows/card/teststamp.h"
#include "windows/cardkeeper.h"
#include "windows/class/namescreen.h"
#include "windows/elements/captionpanel.h"
#include "windows/elements/carddrawing.h"
#include "windows/elements/holdbutton.h"
#include "windows/elements/uiscale.h"
#include "windows/main/form1.h"
#include "windows/main/testclock.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextLayout>
#include <QtTest>

using namespace testsupport;
using platform::RecordSummary;
using tovikbas::Attempt;

namespace {

// A record drawn as nine rows of nine, as recordStates draws it: '.' まだ, 'p'
// れんしゅうちゅう, 'a' もういちど, 'k' はなまる.
RecordSummary summaryOf(const QString &picture)
{
    RecordSummary record;
    record.available = true;
    const QString cells = QString(picture).remove(QLatin1Char(' '));
    for (int i = 0; i < 81; ++i) {
        platform::FactRecord &fact = record.facts[size_t(i)];
        fact.a = qint16(i / 9 + 1);
        fact.b = qint16(i % 9 + 1);
        switch (cells[i].toLatin1()) {
        case 'p':
            fact.recent = {Attempt{true, 7000}, Attempt{false, 3000}};
            break;
        case 'a':
            fact.recent = {Attempt{false, 2000}, Attempt{true, 2000}};
            break;
        case 'k':
            fact.recent = {Attempt{true, 1500}, Attempt{true, 2500}, Attempt{true, 4000}};
            break;
        default:
            break;
        }
        fact.asked = int(fact.recent.size());
        for (const Attempt &attempt : fact.recent)
            fact.missed += attempt.right ? 0 : 1;
    }
    const QDate today = QDate::currentDate();
    for (int d = 13; d >= 0; --d)
        record.days << platform::DayRecord{today.addDays(-d)};
    return record;
}

// A child some weeks in: the low tables known, the middle ones under way, some never asked.
const QString Progress = QStringLiteral("kkkkkkkkk"
                                        "kkkkkkkkk"
                                        "kkkkpkkak"
                                        "kkpkkakkp"
                                        "pkkapkkp."
                                        "kpapk.pa."
                                        "pap.kp..."
                                        "ap..p...."
                                        "........."
                                        "");

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Some days of use over the last two weeks.
void addDays(RecordSummary &record)
{
    const int answers[14] = {0, 12, 20, 0, 0, 31, 18, 25, 0, 40, 36, 0, 22, 28};
    const int right[14] = {0, 6, 13, 0, 0, 22, 14, 20, 0, 33, 31, 0, 20, 26};
    for (int i = 0; i < 14; ++i) {
        record.days[i].answers = answers[i];
        record.days[i].right = right[i];
    }
}

QImage render(QWidget *widget, qreal ratio)
{
    QImage image(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget->render(&image);
    return image;
}

// Pixels of a colour between the ink and the paper: the soft edge of a stroke.
double shareOfEdgePixels(const QImage &image, const QRect &area)
{
    int ink = 0;
    int edge = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The red of the flower on white: green and blue fall together.
            const int drop = 255 - c.green();
            if (c.red() < 200 || std::abs(c.green() - c.blue()) > 40 || drop < 20)
                continue;
            (drop > 200 ? ink : edge) += 1;
        }
    }
    return ink + edge ? double(edge) / (ink + edge) : 1.0;
}

// The pixels of area (in the image's own pixels) that are of the flower's red.
int redPixels(const QImage &image, const QRect &area)
{
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 0xC0 && c.green() < 0xA0 && c.blue() < 0xB0
                    && c.red() - c.green() > 0x50;
        }
    }
    return red;
}

// The box of the pixels of image that ink() picks, empty when there are none.
QRect inkBox(const QImage &image, const std::function<bool(const QColor &)> &ink)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ink(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The バラバラ test passed today for the tables 1 to upTo; all nine open くく めいじん.
void passBarabara(int upTo)
{
    for (int table = 1; table <= upTo; ++table) {
        platform::TestRecord test;
        test.atUtc = QDateTime::currentDateTimeUtc();
        test.table = qint16(table);
        test.kind = tovikbas::TestKind::Barabara;
        test.ms = 30000;
        test.right = test.asked = 9;
        test.finished = test.passed = true;
        test.limitMs = 40000;
        platform::RecordTest(test);
    }
}

} // namespace

class KukuCardTest : public QObject
{
    Q_OBJECT

private slots:
    void cellsSayTheirState_data();
    void cellsSayTheirState();
    void barAndStamps();
    void mostMissed_data();
    void mostMissed();
    void noRecordKept();
    void daysForTheParent();
    void toldToTheParent_data();
    void toldToTheParent();
    void damagedRecordOnTheCard();
    void daysMoveOnAtMidnight();
    void dayNamesKeepApart_data();
    void dayNamesKeepApart();
    void minimizedCardComesBack();
    void drillsRestoreTheMainWindow_data();
    void drillsRestoreTheMainWindow();
    void opensBesideTheMainWindow();
    void parentsPageOnlyForAHold_data();
    void parentsPageOnlyForAHold();
    void parentsPageTakesANewSection();
    void parentButtonsTakeClicksInBothViews_data();
    void parentButtonsTakeClicksInBothViews();
    void limitsNoteKeepsItsFractionWhole_data();
    void limitsNoteKeepsItsFractionWhole();
    void limitsChangeOnlyAfterAHold();
    void testsViewFitsItsPlace();
    void drillsGoOnUnderneath();
    void readsTheRecordWhenOpenedAndAfterAnswers();
    void marksGoRoundTheEquation_data();
    void marksGoRoundTheEquation();
    void testStampsReadable_data();
    void testStampsReadable();
    void legend();
    void textsStandOut_data();
    void textsStandOut();
    void childsTargetsTallEnough_data();
    void childsTargetsTallEnough();
    void placesForTheScripts_data();
    void placesForTheScripts();
    void screenReaderHearsEachFactOnce();
    void rowNamesLookPressable();
    void picture();
    void sayWhyGreyedOut_data();
    void sayWhyGreyedOut();
};

void KukuCardTest::cellsSayTheirState_data()
{
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("name");

    QTest::newRow("never asked") << ""
                                 << "3×4 まだ";
    QTest::newRow("three quick right answers") << "r2 r2 r2"
                                               << "3×4 はなまる";
    QTest::newRow("right, but slow once") << "r2 r6 r2"
                                          << "3×4 れんしゅうちゅう";
    QTest::newRow("right after a miss") << "w2 r2"
                                        << "3×4 れんしゅうちゅう";
    QTest::newRow("missed last time") << "r2 r2 r2 w2"
                                      << "3×4 もういちど";
}

void KukuCardTest::cellsSayTheirState()
{
    QFETCH(QString, answers);
    QFETCH(QString, name);

    // Through the record: what the child answered is what the screen reader says.
    FreshStart start;
    recordAnswers(3, 4, answers);
    atTheMenu();
    KukuCard &card = openCard();

    QCOMPARE(accessibleName(card.grid()->cell(3, 4)), name);
    QCOMPARE(accessibleName(card.grid()->cell(4, 3)), QStringLiteral("4×3 まだ"));
}

void KukuCardTest::barAndStamps()
{
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    card.showRecord(summaryOf(Progress));

    QCOMPARE(card.bar()->known(), 38);
    QCOMPARE(accessibleName(card.bar()), QStringLiteral("はなまる 38 / 81"));
    for (int table = 1; table <= 9; ++table) {
        QCOMPARE(card.grid()->stamp(table)->isVisible(), table <= 2);
        QCOMPARE(card.grid()->rowLabel(table)->text(), QStringLiteral("%1のだん").arg(table));
    }
    QCOMPARE(accessibleName(card.grid()->stamp(2)), QStringLiteral("2のだん ぜんぶ はなまる"));
    // A row one short of all はなまる has no stamp yet; the last one earns it.
    RecordSummary better = summaryOf(Progress);
    better.facts[2 * 9 + 4].recent = {{true, 1000}, {true, 1000}, {true, 1000}};
    better.facts[2 * 9 + 7].recent = {{true, 1000}, {true, 1000}, {true, 1000}};
    card.showRecord(better);
    QVERIFY(card.grid()->stamp(3)->isVisible());
    QCOMPARE(card.bar()->known(), 40);
}

void KukuCardTest::mostMissed_data()
{
    QTest::addColumn<QList<int>>("missed"); // per fact index, the rest 0
    QTest::addColumn<QStringList>("shown");

    QList<int> many(81, 0);
    many[7 * 9 + 6] = 5; // 8×7
    many[6 * 9 + 7] = 3; // 7×8
    many[5 * 9 + 8] = 3; // 6×9
    many[8 * 9 + 5] = 2; // 9×6
    many[3 * 9 + 6] = 7; // 4×7
    many[2 * 9 + 2] = 1; // 3×3
    QTest::newRow("the five most, ties in table order")
            << many
            << QStringList{"4×7＝28 7回", "8×7＝56 5回", "6×9＝54 3回", "7×8＝56 3回",
                           "9×6＝54 2回"};
    QList<int> two(81, 0);
    two[0] = 1;
    two[80] = 4;
    QTest::newRow("fewer than five") << two << QStringList{"9×9＝81 4回", "1×1＝1 1回", "", "", ""};
    QTest::newRow("nothing missed")
            << QList<int>(81, 0) << QStringList{"まだありません", "", "", "", ""};
}

void KukuCardTest::mostMissed()
{
    QFETCH(QList<int>, missed);
    QFETCH(QStringList, shown);

    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    RecordSummary record = summaryOf(Progress);
    for (int i = 0; i < 81; ++i) {
        record.facts[size_t(i)].missed = missed[i];
        record.facts[size_t(i)].asked = missed[i] + 3;
    }
    card.showRecord(record);

    QStringList seen;
    for (int rank = 0; rank < 5; ++rank) {
        seen << (card.lblMissedFact(rank)->text() + QLatin1Char(' ')
                 + card.lblMissedCount(rank)->text())
                        .trimmed();
        QCOMPARE(accessibleName(card.lblMissedFact(rank)), seen.last());
    }
    QCOMPARE(seen, shown);
}

void KukuCardTest::noRecordKept()
{
    FreshStart start;
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    card.showRecord(RecordSummary{});
    QVERIFY(openParentPage(start.clock(), card));

    QVERIFY(card.lblNoRecord()->isVisible());
    QVERIFY(!card.chart()->isVisible());
    QCOMPARE(accessibleName(card.grid()->cell(9, 9)), QStringLiteral("9×9 まだ"));
    QCOMPARE(card.bar()->known(), 0);
    // The practice still runs: without a record every fact is still to learn.
    QVERIFY(card.cmdPractise()->isEnabled());
    QVERIFY(!form.Frame1()->isHidden());
}

void KukuCardTest::daysForTheParent()
{
    FreshStart start;
    recordAnswers(3, 4, QStringLiteral("w2 r2 r2"), 2);
    recordAnswers(5, 6, QStringLiteral("r2"), 2);
    recordAnswers(7, 8, QStringLiteral("w2 w2"), 0);
    recordAnswers(2, 2, QStringLiteral("r2"), 20);
    atTheMenu();
    KukuCard &card = openCard();

    const QList<platform::DayRecord> days = card.chart()->days();
    QCOMPARE(days.size(), 14);
    QCOMPARE(days.last().day, QDate::currentDate());
    QCOMPARE(days.first().day, QDate::currentDate().addDays(-13));
    const QDate twoDaysAgo = QDate::currentDate().addDays(-2);
    QCOMPARE(card.chart()->accessibleDescription(),
             QStringLiteral("%1/%2 4問 正答75%、%3/%4 2問 正答0%")
                     .arg(twoDaysAgo.month())
                     .arg(twoDaysAgo.day())
                     .arg(QDate::currentDate().month())
                     .arg(QDate::currentDate().day()));
}

// What the parent's section says beside the chart: a damaged record set aside and what was
// kept of it, or why the record cannot be read, each in one place that nothing covers.
void KukuCardTest::toldToTheParent_data()
{
    QTest::addColumn<QString>("damagedFile");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("readError");
    QTest::addColumn<QStringList>("said"); // in the notice under the chart
    QTest::addColumn<QString>("instead");  // in place of the chart, when it cannot be shown

    const QString aside = QStringLiteral("/home/kazu/.local/share/Mivalo/"
                                         "tovik.sqlite.broken-20260314T083000Z");
    QTest::newRow("nothing to tell") << QString() << 0 << QString() << QStringList() << QString();
    QTest::newRow("answers kept from a damaged record")
            << aside << 2914 << QString() << QStringList{QStringLiteral("2914件"), aside}
            << QString();
    QTest::newRow("nothing could be kept")
            << aside << 0 << QString() << QStringList{QStringLiteral("読み出せなかった"), aside}
            << QString();
    QTest::newRow("the record cannot be read")
            << QString() << 0 << QStringLiteral("disk I/O error") << QStringList()
            << QStringLiteral("記録を読み出せませんでした（disk I/O error）");
}

void KukuCardTest::toldToTheParent()
{
    QFETCH(QString, damagedFile);
    QFETCH(int, kept);
    QFETCH(QString, readError);
    QFETCH(QStringList, said);
    QFETCH(QString, instead);

    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    QVERIFY(openParentPage(start.clock(), card));
    const int plainHeight = card.fraParents()->height();
    RecordSummary record = summaryOf(Progress);
    record.damagedFile = damagedFile;
    record.answersKept = kept;
    record.readError = readError;
    record.available = readError.isEmpty();
    card.showRecord(record);

    RecordNotice *notice = card.lblRecordNotice();
    QCOMPARE(notice->isVisible(), !said.isEmpty());
    for (const QString &part : said)
        QVERIFY2(notice->text().contains(part), qPrintable(notice->text()));
    if (notice->isVisible()) {
        // The section grows for it: the chart and the list keep their room.
        QVERIFY(card.fraParents()->height() > plainHeight);
        const QRect place(notice->mapTo(&card, QPoint(0, 0)), notice->size());
        QVERIFY(card.rect().contains(place));
        QVERIFY(card.fraParents()->geometry().contains(place));
        const QRect chart(card.chart()->mapTo(&card, QPoint(0, 0)), card.chart()->size());
        QVERIFY(!place.intersects(chart));
        QVERIFY(notice->heightForWidth(notice->width()) <= notice->height());
    } else {
        QCOMPARE(card.fraParents()->height(), plainHeight);
    }
    QCOMPARE(card.lblNoRecord()->isVisible(), !instead.isEmpty());
    if (!instead.isEmpty()) {
        QVERIFY2(card.lblNoRecord()->text().startsWith(instead),
                 qPrintable(card.lblNoRecord()->text()));
        QVERIFY(!card.chart()->isVisible());
    }
}

// A damaged file at the start: the card tells where it was put.
void KukuCardTest::damagedRecordOnTheCard()
{
    FreshStart start;
    QDir().mkpath(QFileInfo(start.recordFile()).path());
    writeFile(start.recordFile(), QByteArray(4096, '\0'));
    atTheMenu();
    KukuCard &card = openCard();
    QVERIFY(openParentPage(start.clock(), card));

    const QFileInfo record(start.recordFile());
    const QStringList aside =
            record.dir().entryList({record.fileName() + QStringLiteral(".broken-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QVERIFY(card.lblRecordNotice()->isVisible());
    QVERIFY2(card.lblRecordNotice()->text().contains(record.dir().filePath(aside[0])),
             qPrintable(card.lblRecordNotice()->text()));
    QVERIFY(card.chart()->isVisible());
}

// Left open across local midnight, the chart's last day becomes the new day.
void KukuCardTest::daysMoveOnAtMidnight()
{
    FreshStart start;
    recordAnswers(2, 3, QStringLiteral("r2"));
    atTheMenu();
    KukuCard &card = openCard();
    const QDateTime beforeMidnight(QDate(2026, 3, 14), QTime(23, 59, 59, 600));
    QElapsedTimer running;
    running.start();
    start.setWallClock([&] { return beforeMidnight.addMSecs(running.elapsed()); });
    card.refresh();
    QCOMPARE(card.chart()->days().last().day, QDate(2026, 3, 14));

    QTRY_COMPARE_WITH_TIMEOUT(card.chart()->days().last().day, QDate(2026, 3, 15), 3000);
    QCOMPARE(card.chart()->days().size(), 14);
    QCOMPARE(card.chart()->days().first().day, QDate(2026, 3, 2));
}

void KukuCardTest::dayNamesKeepApart_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("first"); // the first name under the chart
    QTest::addColumn<QString>("month"); // a month's first day among the others, or empty
    QTest::newRow("across the new year") << QDate(2027, 1, 4) << "12/22"
                                         << "1/1";
    QTest::newRow("in the middle of a month") << QDate(2026, 3, 20) << "3/7" << QString();
    QTest::newRow("today the first of a month") << QDate(2026, 5, 1) << "4/18"
                                                << "5/1";
    QTest::newRow("the first of a month yesterday") << QDate(2026, 6, 2) << "5/20"
                                                    << "6/1";
}

// The names of the days under the chart never run into one another ("12/2223"): today's
// always shows, a month's first day shows unless today stands beside it, and of the rest
// only those with room.
void KukuCardTest::dayNamesKeepApart()
{
    QFETCH(QDate, today);
    QFETCH(QString, first);
    QFETCH(QString, month);
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    RecordSummary record = summaryOf(Progress);
    for (int d = 0; d < 14; ++d)
        record.days[d].day = today.addDays(d - 13);
    addDays(record);
    card.showRecord(record);
    QVERIFY(openParentPage(start.clock(), card));

    const QList<DayChart::DayLabel> labels = card.chart()->dayLabels();
    QVERIFY(labels.size() >= 7);
    QCOMPARE(labels.first().text, first);
    QCOMPARE(labels.last().day, 13);
    QCOMPARE(labels.last().text, today.day() == 1 ? month : QString::number(today.day()));
    if (!month.isEmpty())
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [&](const DayChart::DayLabel &label) { return label.text == month; }));
    const QRectF chart(QPointF(0, 0), uiscale::BaseGeometry(card.chart()).size());
    for (qsizetype i = 0; i < labels.size(); ++i) {
        QVERIFY2(chart.contains(labels[i].box), qPrintable(labels[i].text));
        QCOMPARE(labels[i].text.contains(u'/'),
                 i == 0 || record.days[labels[i].day].day.day() == 1);
        if (i > 0)
            QVERIFY2(labels[i].box.left() >= labels[i - 1].box.right() + 2,
                     qPrintable(labels[i - 1].text + QLatin1Char(' ') + labels[i].text));
    }
    card.chart()->grab().save(
            QCoreApplication::applicationDirPath()
            + QStringLiteral("/kukucard-chart-%1.png").arg(today.toString(QStringLiteral("MMdd"))));
}

// Chosen while it lies minimized, the card comes back up with the keyboard.
void KukuCardTest::minimizedCardComesBack()
{
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    card.showMinimized();
    QCoreApplication::processEvents();
    QVERIFY(card.isMinimized());

    openCard();
    QVERIFY(!card.isMinimized());
    QVERIFY(card.isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), &card);
}

enum class Way { Practice, RowTest, Meijin };

void KukuCardTest::drillsRestoreTheMainWindow_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<int>("kind");
    QTest::newRow("practice") << Way::Practice << 0;
    QTest::newRow("row test agari") << Way::RowTest << int(tovikbas::TestKind::Agari);
    QTest::newRow("row test sagari") << Way::RowTest << int(tovikbas::TestKind::Sagari);
    QTest::newRow("row test barabara") << Way::RowTest << int(tovikbas::TestKind::Barabara);
    QTest::newRow("meijin") << Way::Meijin << int(tovikbas::TestKind::Meijin);
}

// Every drill started from the card while the main window lies minimized: the main window
// comes back up, and the child's typing goes into its answer field; a test's stopwatch
// never runs unseen.
void KukuCardTest::drillsRestoreTheMainWindow()
{
    QFETCH(Way, way);
    QFETCH(int, kind);
    FreshStart start;
    Form1 &form = atTheMenu();
    if (way == Way::Meijin)
        passBarabara(9);
    KukuCard &card = openCard();
    card.showRecord(platform::ReadRecordSummary(QDate::currentDate()));
    form.showMinimized();
    QCoreApplication::processEvents();
    QVERIFY(form.isMinimized());

    bool minimized = true;
    QWidget *active = nullptr;
    QWidget *focus = nullptr;
    bool clockShown = false;
    // Past a test's start, said for 3 s, at its first question.
    start.clock().at(3500, [&] {
        minimized = form.isMinimized();
        active = QApplication::activeWindow();
        focus = QApplication::focusWidget();
        clockShown = form.testClock()->isVisible();
    });
    start.clock().at(4000, [&] { click(form.Command4()); });
    switch (way) {
    case Way::Practice:
        QTest::mouseClick(card.cmdPractise(), Qt::LeftButton);
        break;
    case Way::RowTest: {
        card.offerTests(3);
        QAction *action =
                card.mnuTests()->findChild<QAction *>(QStringLiteral("test_%1").arg(kind));
        QVERIFY(action);
        card.mnuTests()->hide();
        action->trigger();
        break;
    }
    case Way::Meijin:
        QVERIFY(card.cmdMeijin()->isEnabled());
        QTest::mouseClick(card.cmdMeijin(), Qt::LeftButton);
        break;
    }

    QVERIFY(!minimized);
    QCOMPARE(active, &form);
    QCOMPARE(focus, form.Text1());
    QCOMPARE(clockShown, way != Way::Practice);
}

void KukuCardTest::opensBesideTheMainWindow()
{
    FreshStart start;
    Form1 &form = atTheMenu();
    QCOMPARE(form.Pmenu()->actions().last(), form.mnuCard());
    QCOMPARE(form.mnuCard()->text(), QStringLiteral("くくカード"));
    KukuCard &card = openCard();

    QVERIFY(card.isVisible());
    QVERIFY(card.isWindow());
    QCOMPARE(card.windowTitle(), QStringLiteral("くくカード"));
    QVERIFY(!card.isModal());
    QCOMPARE(QGuiApplication::modalWindow(), nullptr);
    QCOMPARE(QApplication::activeWindow(), &card);
    QCOMPARE(card.minimumSize(), card.maximumSize());
    const QPoint offset = card.frameGeometry().center() - form.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
    const QRect screen = form.screen()->availableGeometry();
    QVERIFY(screen.contains(card.frameGeometry()));
    QCOMPARE(card.palette().color(QPalette::Window), QColor(0x00, 0x40, 0x00));

    // Closing it closes it alone; choosing the item again brings the same card back.
    card.close();
    QVERIFY(!card.isVisible());
    QVERIFY(form.isVisible());
    QVERIFY(!platform::ProgramHasEnded());
    QCOMPARE(&openCard(), &card);
    QVERIFY(card.isVisible());
    QTest::keyClick(&card, Qt::Key_Escape);
    QVERIFY(!card.isVisible());
    QVERIFY(!platform::ProgramHasEnded());
}

enum class Gesture {
    Click,
    DoubleClicks,
    SpaceTapped,
    HeldTooShort,
    SlidOff,
    ScreenReaderPress,
    Held,
    SpaceHeld
};

void KukuCardTest::parentsPageOnlyForAHold_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<bool>("opens");
    QTest::newRow("a click") << Gesture::Click << false;
    QTest::newRow("ten double clicks") << Gesture::DoubleClicks << false;
    QTest::newRow("the space bar tapped") << Gesture::SpaceTapped << false;
    QTest::newRow("held 2.9 s") << Gesture::HeldTooShort << false;
    QTest::newRow("held 3 s sliding off halfway") << Gesture::SlidOff << false;
    QTest::newRow("a screen reader's Press") << Gesture::ScreenReaderPress << false;
    QTest::newRow("held 3 s") << Gesture::Held << true;
    QTest::newRow("the space bar held 3 s") << Gesture::SpaceHeld << true;
}

// おうちのかたへ opens for a parent's 3-second hold only, never for a child's clicks or
// taps; it shows the parent's page in place of the child's, the buttons that change things
// only there, and the card opened again or asked for from the main window is the child's.
void KukuCardTest::parentsPageOnlyForAHold()
{
    QFETCH(Gesture, gesture);
    QFETCH(bool, opens);
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    HoldButton *hold = card.cmdParents();
    QVERIFY(hold->isVisible());
    const QPoint at = hold->mapTo(&card, hold->rect().center());
    // Nothing of the parent's is to be had before.
    const QStringList parents{"cmdRename",  "cmdAddChild",      "cmdRemoveChild", "cmdPrint",
                              "cmdSaveCsv", "spnLessonMinutes", "cmdParentView"};
    auto shownOf = [&card](const QStringList &names) {
        QStringList shown;
        for (const QString &name : names) {
            const auto *widget = card.findChild<QWidget *>(name);
            if (widget && widget->isVisible())
                shown << name;
        }
        return shown;
    };
    QCOMPARE(shownOf(parents), QStringList());
    switch (gesture) {
    case Gesture::Click:
        QTest::mouseClick(card.windowHandle(), Qt::LeftButton, {}, at);
        break;
    case Gesture::DoubleClicks:
        for (int i = 0; i < 10; ++i) {
            QTest::mouseDClick(card.windowHandle(), Qt::LeftButton, {}, at);
            start.clock().advance(200);
        }
        break;
    case Gesture::SpaceTapped:
        hold->setFocus();
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(hold, Qt::Key_Space);
            start.clock().advance(400);
        }
        break;
    case Gesture::HeldTooShort:
        holdDown(start.clock(), hold, HoldButton::HoldMs - 100);
        break;
    case Gesture::SlidOff:
        QTest::mousePress(card.windowHandle(), Qt::LeftButton, {}, at);
        start.clock().advance(HoldButton::HoldMs / 2);
        QTest::mouseMove(card.windowHandle(), at - QPoint(0, 3 * hold->height()));
        start.clock().advance(HoldButton::HoldMs / 2);
        QTest::qWait(80);
        QTest::mouseRelease(card.windowHandle(), Qt::LeftButton, {}, at);
        break;
    case Gesture::ScreenReaderPress: {
        // It says so in the child's words, and says how again once the keyboard moves on.
        const QString howTo = hold->accessibleDescription();
        QCOMPARE(howTo, hold->toolTip());
        hold->setFocus();
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(hold);
        QVERIFY(face && face->actionInterface());
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(hold->accessibleDescription(),
                 QStringLiteral("おすだけでは ひらかないよ。おうちの ひとに たのんでね"));
        card.cmdPractise()->setFocus();
        QCOMPARE(hold->accessibleDescription(), howTo);
        break;
    }
    case Gesture::Held:
        holdDown(start.clock(), hold, HoldButton::HoldMs);
        break;
    case Gesture::SpaceHeld:
        hold->setFocus();
        QTest::keyPress(hold, Qt::Key_Space);
        start.clock().advance(HoldButton::HoldMs);
        QTest::qWait(80);
        QTest::keyRelease(hold, Qt::Key_Space);
        break;
    }
    QCoreApplication::processEvents();
    QCOMPARE(card.parentPageShown(), opens);
    QCOMPARE(card.childPage()->isVisible(), !opens);
    // 記録を消す waits for a second child.
    const QStringList open{"cmdRename",  "cmdAddChild",      "cmdPrint",
                           "cmdSaveCsv", "spnLessonMinutes", "cmdParentView"};
    QCOMPARE(shownOf(parents), opens ? open : QStringList());
    if (!opens)
        return;
    QVERIFY(card.parentPage()->cmdBack()->hasFocus());

    // Back by its button, and by Escape, which leaves the card open; a name half typed is
    // let go with the page.
    ChildRow *row = card.fraParents()->childRow();
    row->cmdAddChild()->click();
    typeInto(row->txtChildName(), QStringLiteral("け"));
    QTest::mouseClick(card.parentPage()->cmdBack(), Qt::LeftButton);
    QVERIFY(!card.parentPageShown() && card.grid()->isVisible());
    QVERIFY(openParentPage(start.clock(), card));
    QVERIFY(row->cmdAddChild()->isVisible() && !row->txtChildName()->isVisible());
    QTest::keyClick(card.parentPage()->cmdBack(), Qt::Key_Escape);
    QVERIFY(!card.parentPageShown() && card.isVisible());
    // Left open when the card closes, it is shut when the card opens again.
    QVERIFY(openParentPage(start.clock(), card));
    card.close();
    KukuCard &again = openCard();
    QVERIFY(!again.parentPageShown());
    QVERIFY(again.grid()->isVisible());
    QCOMPARE(shownOf(parents), QStringList());
    // Asked for from the main window while a parent left it open, it is the child's card.
    QVERIFY(openParentPage(start.clock(), again));
    openCard();
    QVERIFY(!again.parentPageShown() && again.grid()->isVisible());
}

// A new section of the parent's page goes under the last, and the card makes room for it.
void KukuCardTest::parentsPageTakesANewSection()
{
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    ParentPage *page = card.parentPage();
    const QList<QWidget *> sections{card.fraParents(), card.lessonFigures()};
    QCOMPARE(page->sections(), sections);
    auto *roster = new QWidget;
    roster->setObjectName(QStringLiteral("roster"));
    roster->resize(card.lessonFigures()->width(), 300);
    page->addSection(roster);
    card.showRecord(summaryOf(Progress));
    QVERIFY(openParentPage(start.clock(), card));
    QVERIFY(roster->isVisible());
    QCOMPARE(roster->x(), card.lessonFigures()->x());
    QVERIFY(roster->y() > card.lessonFigures()->geometry().bottom());
    QVERIFY(card.rect().contains(roster->geometry()));
    QCOMPARE(card.parentPage()->size(), card.size());
}

void KukuCardTest::parentButtonsTakeClicksInBothViews_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("tests");
    const QStringList buttons{QStringLiteral("cmdRename"),      QStringLiteral("cmdAddChild"),
                              QStringLiteral("cmdRemoveChild"), QStringLiteral("cmdPrint"),
                              QStringLiteral("cmdSaveCsv"),     QStringLiteral("cmdParentView")};
    for (const QString &button : buttons) {
        QTest::addRow("%s, practice's figures", qPrintable(button)) << button << false;
        QTest::addRow("%s, tests", qPrintable(button)) << button << true;
    }
}

// Every button of the parent's section takes a real click at its middle, whichever view
// shows above it: the tests' list covers only the figures.
void KukuCardTest::parentButtonsTakeClicksInBothViews()
{
    QFETCH(QString, button);
    QFETCH(bool, tests);
    FreshStart start;
    atTheMenu();
    // With a second child, 記録を消す shows.
    QCOMPARE(platform::AddChild(QStringLiteral("けん")), platform::ChildChange::Done);
    tovikbas::ChildrenEdited();
    KukuCard &card = openCard();
    QVERIFY(openParentPage(start.clock(), card));
    card.showParentTests(tests);
    auto *target = card.fraParents()->findChild<QPushButton *>(button);
    QVERIFY(target);
    QVERIFY(target->isVisible());
    QVERIFY(target->isEnabled());
    QCOMPARE(card.childAt(target->mapTo(&card, target->rect().center())), target);

    QSignalSpy clicked(target, &QPushButton::clicked);
    QTest::mouseClick(card.windowHandle(), Qt::LeftButton, {},
                      target->mapTo(&card, target->rect().center()));
    QCOMPARE(clicked.count(), 1);
    // The row asks in place of its buttons, and the view switches.
    if (button.startsWith(QLatin1String("cmdRe")) || button == QLatin1String("cmdAddChild"))
        QVERIFY(!target->isVisible());
    if (button == QLatin1String("cmdParentView"))
        QCOMPARE(card.parentTests()->isVisible(), !tests);
    // The print and save dialogs open over the card; they are closed unused.
    if (button == QLatin1String("cmdPrint") || button == QLatin1String("cmdSaveCsv")) {
        QVERIFY(!target->isEnabled());
        QDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&dialog] {
            return (dialog = qobject_cast<QDialog *>(qApp->activeModalWidget())) != nullptr;
        }));
        dialog->reject();
        QTRY_VERIFY(target->isEnabled());
    }
}

// The lines a wrapping label breaks its text into at a width.
static QStringList wrappedLines(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

void KukuCardTest::limitsNoteKeepsItsFractionWhole_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("at the label's width") << 0 << 0;
    // Wherever a larger or smaller font or a narrower box would put the break.
    QTest::newRow("at every width from 60 to 400 px") << 60 << 400;
}

// The limits' note never leaves "3分の" at a line's end and "2" on the next: read apart,
// it says three minutes.
void KukuCardTest::limitsNoteKeepsItsFractionWhole()
{
    QFETCH(int, from);
    QFETCH(int, to);
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    auto *note = card.parentTests()->findChild<QLabel *>(QStringLiteral("lblGold"));
    QVERIFY(note);
    QVERIFY(note->wordWrap());
    const QRegularExpression fraction(QStringLiteral("3\\x{2060}?分\\x{2060}?の\\x{2060}?2"));
    QVERIFY(fraction.match(note->text()).hasMatch());
    // The join takes no room and draws nothing.
    QCOMPARE(QFontMetrics(note->font()).horizontalAdvance(QString(QChar(0x2060))), 0);
    if (from == 0)
        from = to = note->contentsRect().width();
    for (int width = from; width <= to; ++width) {
        const QStringList lines = wrappedLines(note->text(), note->font(), width);
        const bool whole = std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
            return fraction.match(line).hasMatch();
        });
        QVERIFY2(whole,
                 qPrintable(QStringLiteral("at %1 px: %2").arg(width).arg(lines.join(u'|'))));
    }
}

// The tests' view shows every line, limit and the hold button whole, in its place over the
// figures and above the children's row, whose buttons stay within reach.
void KukuCardTest::testsViewFitsItsPlace()
{
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    RecordSummary record = summaryOf(Progress);
    for (int i = 0; i < platform::LatestTestCount; ++i) {
        platform::TestRecord test;
        test.atUtc = QDateTime(QDate(2026, 12, 20), QTime(10 + i, 30), Qt::UTC);
        // The longest lines: a stopped めいじん and stopped バラバラ.
        test.table = qint16(i == 0 ? 0 : i + 3);
        test.kind = i == 0 ? tovikbas::TestKind::Meijin : tovikbas::TestKind::Barabara;
        test.ms = 123456;
        test.asked = 8;
        test.right = 7;
        test.finished = false;
        record.latestTests << test;
    }
    card.showRecord(record);
    QVERIFY(openParentPage(start.clock(), card));
    card.showParentTests(true);
    ParentTests *tests = card.parentTests();
    QVERIFY(tests->geometry().bottom() < card.fraParents()->childRow()->geometry().top());
    QList<QWidget *> parts = tests->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(parts.size(), 1 + platform::LatestTestCount + 1 + 2 * 4 + 1 + 1);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QWidget *part = parts[i];
        QVERIFY2(part->isVisible(), qPrintable(part->objectName()));
        QVERIFY2(tests->rect().contains(part->geometry()), qPrintable(part->objectName()));
        if (auto *label = qobject_cast<QLabel *>(part)) {
            // The longest line a test can have, and the note's every wrapped line, in full.
            const bool whole = label->wordWrap()
                    ? label->heightForWidth(label->width()) <= label->height()
                    : label->width() >= label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(whole, qPrintable(label->objectName() + QLatin1Char(' ') + label->text()));
        }
        for (qsizetype j = i + 1; j < parts.size(); ++j)
            QVERIFY2(!part->geometry().intersects(parts[j]->geometry()),
                     qPrintable(part->objectName() + QStringLiteral(" on ")
                                + parts[j]->objectName()));
    }
    QVERIFY(!tests->cmdChangeLimits()
                     ->geometry()
                     .translated(tests->pos())
                     .intersects(card.cmdParentView()->geometry()));
}

// The limits stay as they are until the parent holds the button under them for 3 s; the
// view left, they are locked again.
void KukuCardTest::limitsChangeOnlyAfterAHold()
{
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    QVERIFY(openParentPage(start.clock(), card));
    QTest::mouseClick(card.windowHandle(), Qt::LeftButton, {},
                      card.cmdParentView()->mapTo(&card, card.cmdParentView()->rect().center()));
    ParentTests *tests = card.parentTests();
    QVERIFY(tests->isVisible());
    QSpinBox *agari = tests->spnLimit(tovikbas::TestKind::Agari);
    HoldButton *open = tests->cmdChangeLimits();
    QVERIFY(open->isVisible());
    QVERIFY(!open->geometry()
                     .translated(tests->pos())
                     .intersects(card.cmdParentView()->geometry()));
    const int limit = agari->value();
    auto tryToChange = [&] {
        const QPoint up = agari->mapTo(&card, QPoint(agari->width() - 6, 5));
        QTest::mouseDClick(card.windowHandle(), Qt::LeftButton, {}, up);
        QTest::mouseClick(card.windowHandle(), Qt::LeftButton, {}, up);
        agari->setFocus();
        QTest::keyClick(agari, Qt::Key_Up);
        QTest::keyClicks(agari, QStringLiteral("9"));
        QTest::keyClick(agari, Qt::Key_Return);
    };

    QVERIFY(!agari->isEnabled());
    tryToChange();
    QTest::mouseDClick(card.windowHandle(), Qt::LeftButton, {},
                       open->mapTo(&card, open->rect().center()));
    holdDown(start.clock(), open, HoldButton::HoldMs - 100);
    tryToChange();
    QCOMPARE(agari->value(), limit);
    QCOMPARE(tovikbas::ChildLimitSeconds(tovikbas::TestKind::Agari), limit);

    holdDown(start.clock(), open, HoldButton::HoldMs);
    QVERIFY(agari->isEnabled());
    QVERIFY(!open->isVisible());
    QTest::mouseClick(card.windowHandle(), Qt::LeftButton, {},
                      agari->mapTo(&card, QPoint(agari->width() - 6, 5)));
    QCOMPARE(tovikbas::ChildLimitSeconds(tovikbas::TestKind::Agari), limit + 1);

    card.showParentTests(false);
    card.showParentTests(true);
    QVERIFY(!agari->isEnabled());
    QVERIFY(open->isVisible());
}

void KukuCardTest::drillsGoOnUnderneath()
{
    // Opened in the middle of a table, the card changes nothing of it.
    FreshStart start;
    Form1 &form = atTheMenu();
    QString rowAtNine;
    start.clock().at(2000, [] { openCard(); });
    start.clock().at(9000, [&] { rowAtNine = form.lblkuku2()->text(); });
    click(form.Command1(2));

    QCOMPARE(rowAtNine, QStringLiteral("3×2＝6\r\n3×3＝9"));
    QCOMPARE(start.clock().nowMs(), 36100);
    QVERIFY(CardKeeper::cardOf(form)->isVisible());
    QVERIFY(!form.Frame1()->isHidden());
}

void KukuCardTest::readsTheRecordWhenOpenedAndAfterAnswers()
{
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    QCOMPARE(accessibleName(card.grid()->cell(6, 7)), QStringLiteral("6×7 まだ"));
    // Questions and answers as the drills tell them, so that the recorder keeps them.
    auto answered = [](qint16 a, qint16 b, bool right) {
        tovikbas::tell::QuestionPosed(a, b, false);
        const qint16 value = qint16(right ? a * b : a * b - 1);
        tovikbas::tell::AnswerJudged(a, b, QString::number(value), value, right);
    };

    // The card reads an answer once the drill waits for the next one, not during the
    // praise or the correction, whose steps keep their length.
    answered(6, 7, false);
    QCoreApplication::processEvents();
    QCOMPARE(accessibleName(card.grid()->cell(6, 7)), QStringLiteral("6×7 まだ"));
    tovikbas::tell::QuestionPosed(2, 3, false);
    QCoreApplication::processEvents();
    QCOMPARE(accessibleName(card.grid()->cell(6, 7)), QStringLiteral("6×7 もういちど"));

    // Or once the drill is back at the menu.
    for (int i = 0; i < 3; ++i)
        answered(2, 3, true);
    tovikbas::tell::BubbleClosed();
    QCoreApplication::processEvents();
    QCOMPARE(accessibleName(card.grid()->cell(2, 3)), QStringLiteral("2×3 はなまる"));

    // Closed, it reads nothing; opened again, it reads what came meanwhile.
    card.close();
    answered(6, 7, true);
    tovikbas::tell::QuestionPosed(2, 3, false);
    QCoreApplication::processEvents();
    QCOMPARE(accessibleName(card.grid()->cell(6, 7)), QStringLiteral("6×7 もういちど"));
    openCard();
    QCOMPARE(accessibleName(card.grid()->cell(6, 7)), QStringLiteral("6×7 れんしゅうちゅう"));
}

void KukuCardTest::marksGoRoundTheEquation_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<qreal>("ratio");

    QTest::newRow("narrow digits") << 1 << 1 << 1.0;
    QTest::newRow("wide digits") << 8 << 8 << 1.0;
    QTest::newRow("wide digits at twice the pixels") << 8 << 8 << 2.0;
}

// The はなまる and the ring of もういちど go round the equation, never through its digits.
void KukuCardTest::marksGoRoundTheEquation()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(qreal, ratio);

    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    RecordSummary record = summaryOf(QString(81, QLatin1Char('k')));
    card.showRecord(record);
    KukuCell *cell = card.grid()->cell(a, b);
    const QRectF inner = QRectF(QPointF(0, 0), QSizeF(cell->size())).adjusted(1, 1, -1, -1);
    const QRectF text =
            carddrawing::CentredText(cell->equation(), cell->font(), inner).boundingRect();
    const QRect digits((text.topLeft() * ratio).toPoint(), (text.size() * ratio).toSize());

    const QImage known = render(cell, ratio);
    QCOMPARE(redPixels(known, digits), 0);
    // The flower is there all the same, round the digits.
    QVERIFY(redPixels(known, known.rect()) > 100 * ratio * ratio);
}

void KukuCardTest::testStampsReadable_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("gold");

    QTest::newRow("バ in gold") << int(tovikbas::TestKind::Barabara) << true;
    QTest::newRow("あ in gold") << int(tovikbas::TestKind::Agari) << true;
    QTest::newRow("バ in red") << int(tovikbas::TestKind::Barabara) << false;
}

// The tests' stamps carry their kana large enough for a child to tell バ from パ, inside
// the stamp's ring.
void KukuCardTest::testStampsReadable()
{
    QFETCH(int, kind);
    QFETCH(bool, gold);

    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    TestStamp *stamp = card.grid()->testStamp(4, tovikbas::TestKind(kind));
    platform::TestBest best;
    best.passed = true;
    best.gold = gold;
    stamp->setBest(best);
    QVERIFY(TestStamp::markFont(std::min(stamp->width(), stamp->height()) - 2).pixelSize() >= 14);

    const QImage image = render(stamp, 1);
    // The kana's ink: dark brown on gold, white on red.
    const QRect kana = inkBox(image, [gold](const QColor &c) {
        return gold ? c.red() < 0xA0 && c.green() < 0x70 && c.red() > c.green() + 0x10
                    : c.red() > 0xF0 && c.green() > 0xE8 && c.blue() > 0xE8;
    });
    QVERIFY2(kana.height() >= 11 && kana.width() >= 11,
             qPrintable(QStringLiteral("%1 x %2").arg(kana.width()).arg(kana.height())));
    // Within the ring: not cut off by the stamp's edge.
    QVERIFY(image.rect().adjusted(3, 3, -3, -3).contains(kana));
}

// The names a screen reader reads of what shows under face, in the order it walks them:
// what is hidden (the other page, the grid behind the がんばりカード) it leaves out.
static QStringList heardNames(QAccessibleInterface *face)
{
    QStringList names;
    if (!face || face->state().invisible)
        return names;
    const QString name = face->text(QAccessible::Name);
    if (!name.isEmpty())
        names << name;
    for (int i = 0; i < face->childCount(); ++i)
        names << heardNames(face->child(i));
    return names;
}

// Exactly the 81 facts, each once, in the grid's order; the legend's samples are heard as
// the marks they show, and the parent's page, with the facts missed most, is not heard
// until it is opened.
void KukuCardTest::screenReaderHearsEachFactOnce()
{
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    RecordSummary record = summaryOf(Progress);
    record.facts[3 * 9 + 6].missed = 9;
    card.showRecord(record);
    const QRegularExpression fact(QStringLiteral("^[1-9]×[1-9]"));
    auto factsHeard = [&] {
        return heardNames(QAccessible::queryAccessibleInterface(&card)).filter(fact);
    };

    QStringList expected;
    for (int a = 1; a <= 9; ++a)
        for (int b = 1; b <= 9; ++b)
            expected << accessibleName(card.grid()->cell(qint16(a), qint16(b)));
    QCOMPARE(expected.filter(fact).size(), 81);
    QCOMPARE(factsHeard(), expected);
    const QStringList heard = heardNames(QAccessible::queryAccessibleInterface(card.legend()));
    for (const QString &mark :
         {QStringLiteral("はなまるの しるし"), QStringLiteral("もういちどの しるし"),
          QStringLiteral("れんしゅうちゅうの しるし"), QStringLiteral("まだの しるし")})
        QVERIFY2(heard.contains(mark), qPrintable(heard.join(u'|')));

    // Behind the がんばりカード the grid is not heard; back again, it is, once.
    card.showGanbari(true);
    QCOMPARE(factsHeard(), QStringList());
    card.showGanbari(false);
    QCOMPARE(factsHeard().size(), 81);
    // The parent's page is heard in place of the child's, the facts missed most with it.
    QVERIFY(openParentPage(start.clock(), card));
    const QStringList missed = factsHeard();
    QCOMPARE(missed.size(), 5);
    QCOMPARE(missed.first(), QStringLiteral("4×7＝28 9回"));
    QCOMPARE(missed.filter(QRegularExpression(QStringLiteral("＝[0-9]+ [0-9]+回$"))), missed);
}

enum class CardView { Child, ChildDuringChallenge, Ganbari, Figures, Tests, Naming, Removing };

void KukuCardTest::textsStandOut_data()
{
    QTest::addColumn<CardView>("view");
    QTest::newRow("the child's page") << CardView::Child;
    QTest::newRow("the child's page, greyed out with its reasons")
            << CardView::ChildDuringChallenge;
    QTest::newRow("the がんばりカード") << CardView::Ganbari;
    QTest::newRow("the parent's page, the practice's figures") << CardView::Figures;
    QTest::newRow("the parent's page, the tests") << CardView::Tests;
    QTest::newRow("the parent's page, a child's name refused") << CardView::Naming;
    QTest::newRow("the parent's page, asked to remove a child") << CardView::Removing;
}

// Every text of both pages stands out from what is behind it by 4.5:1 or more, as measured
// from its colour and from a picture of the card; the chart's own writing too.
void KukuCardTest::textsStandOut()
{
    QFETCH(CardView, view);
    FreshStart start;
    Form1 &form = atTheMenu();
    QCOMPARE(platform::AddChild(QStringLiteral("けん")), platform::ChildChange::Done);
    tovikbas::ChildrenEdited();
    recordAnswers(3, 4, QStringLiteral("w2 r2"));
    KukuCard &card = openCard();
    RecordSummary record = summaryOf(Progress);
    addDays(record);
    card.showRecord(record);
    QList<contrastsupport::ShownText> texts;
    auto measure = [&] {
        texts = contrastsupport::shownTexts(&card);
        for (const contrastsupport::ShownText &text : std::as_const(texts))
            QVERIFY2(text.ratio >= contrastsupport::Readable, qPrintable(text.describe()));
    };
    switch (view) {
    case CardView::Child:
        measure();
        break;
    case CardView::ChildDuringChallenge:
        askInTurn(drawsFor(3, 4));
        start.clock().after(500, [&] {
            measure();
            QVERIFY(!card.lblPractiseWhy()->text().isEmpty());
            click(form.Command4());
        });
        click(form.Command2());
        break;
    case CardView::Ganbari:
        card.showGanbari(true);
        measure();
        break;
    case CardView::Figures:
    case CardView::Tests:
    case CardView::Naming:
    case CardView::Removing: {
        QVERIFY(openParentPage(start.clock(), card));
        card.showParentTests(view == CardView::Tests);
        ChildRow *row = card.fraParents()->childRow();
        if (view == CardView::Naming) {
            row->cmdAddChild()->click();
            row->txtChildName()->setText(QStringLiteral("けん"));
            row->cmdNameOk()->click();
            QVERIFY(!row->lblChildMessage()->text().isEmpty());
        } else if (view == CardView::Removing) {
            row->cmdRemoveChild()->click();
            QVERIFY(row->lblConfirm()->isVisible());
        }
        measure();
        const QColor behind =
                contrastsupport::backgroundBehind(card.chart(), card.grab().toImage());
        for (const QColor &ink : DayChart::textColours())
            QVERIFY2(contrastsupport::contrastRatio(ink, behind) >= contrastsupport::Readable,
                     qPrintable(ink.name() + QStringLiteral(" on ") + behind.name()));
        break;
    }
    }
    QVERIFY(texts.size() >= 5);
}

void KukuCardTest::childsTargetsTallEnough_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("main window: きょうの くく") << "main:cmdLesson";
    QTest::newRow("main window: the pass's はんこ") << "main:PassHanko";
    QTest::newRow("card: きょうの くく") << "card:cmdLesson";
    QTest::newRow("card: がんばりカード") << "card:cmdGanbari";
    QTest::newRow("card: にがてを れんしゅう") << "card:cmdPractise";
    QTest::newRow("card: くく めいじん") << "card:cmdMeijin";
    QTest::newRow("card: おうちのかたへ") << "card:cmdParents";
    for (int table = 1; table <= 9; ++table)
        QTest::newRow(
                qPrintable(QStringLiteral("card: %1のだん, which offers its tests").arg(table)))
                << QStringLiteral("card:lblRow_%1").arg(table);
    QTest::newRow("parent's page: くくカードに もどる") << "parents:cmdParentsBack";
    QTest::newRow("name screen: a name") << "names:cmdName_0";
    QTest::newRow("name screen: the last name of a page") << "names:cmdName_11";
    QTest::newRow("name screen: まえ") << "names:cmdPrevious";
    QTest::newRow("name screen: つぎ") << "names:cmdNext";
}

// What a child presses beside the main window's own elements is at least 40 px high at ふつう,
// in the main window, on the card, on the parent's way back and on a class's name screen.
void KukuCardTest::childsTargetsTallEnough()
{
    QFETCH(QString, target);
    const QString where = target.section(QLatin1Char(':'), 0, 0);
    const QString name = target.section(QLatin1Char(':'), 1);
    FreshStart start;
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    NameScreen names;
    QWidget *window = &form;
    if (where == QLatin1String("card")) {
        window = &card;
    } else if (where == QLatin1String("parents")) {
        QVERIFY(openParentPage(start.clock(), card));
        window = card.parentPage();
    } else if (where == QLatin1String("names")) {
        window = &names;
    }
    QWidget *widget = window->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(uiscale::Factor(widget), 1.0);
    QVERIFY2(widget->height() >= 40, qPrintable(QStringLiteral("%1 px").arg(widget->height())));
}

void KukuCardTest::placesForTheScripts_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("element");
    QTest::newRow("the first row's name") << "card_row_name 1" << QStringLiteral("lblRow_1");
    QTest::newRow("the third row's name") << "card_row_name 3" << QStringLiteral("lblRow_3");
    QTest::newRow("the last row's name") << "card_row_name 9" << QStringLiteral("lblRow_9");
    QTest::newRow("the first cell's fill") << "card_cell_fill 1 1" << QStringLiteral("cell_1_1");
    QTest::newRow("a cell in the middle") << "card_cell_fill 4 6" << QStringLiteral("cell_4_6");
    QTest::newRow("the last cell's fill") << "card_cell_fill 9 9" << QStringLiteral("cell_9_9");
    QTest::newRow("the grid") << "card_grid_area" << QStringLiteral("KukuGrid");
    QTest::newRow("3のだん あがり's stamp")
            << "card_test_stamp 3 0" << QStringLiteral("testStamp_3_0");
    QTest::newRow("9のだん バラバラ's stamp")
            << "card_test_stamp 9 2" << QStringLiteral("testStamp_9_2");
    QTest::newRow("にがてを れんしゅう") << "card_practise" << QStringLiteral("cmdPractise");
    QTest::newRow("おうちのかたへ") << "card_parents" << QStringLiteral("cmdParents");
}

// The scripts that click the real card with xdotool take its places from
// tests/lib/cardplaces.sh: a point is on the element, an area is the element's own.
void KukuCardTest::placesForTheScripts()
{
    QFETCH(QString, call);
    QFETCH(QString, element);
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    QCOMPARE(uiscale::Factor(&card), 1.0);
    QWidget *target = card.findChild<QWidget *>(element);
    QVERIFY(target);

    QProcess bash;
    const QString places =
            qEnvironmentVariable("TOVIK_SOURCE_DIR") + QStringLiteral("/tests/lib/cardplaces.sh");
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("-c"), QStringLiteral(". \"$1\"; %1").arg(call),
                QStringLiteral("bash"), places});
    QVERIFY(bash.waitForFinished(10000));
    QCOMPARE(bash.exitCode(), 0);
    const QString said = QString::fromUtf8(bash.readAllStandardOutput()).trimmed();

    const QRect own(target->mapTo(&card, QPoint(0, 0)), target->size());
    static const QRegularExpression area(QStringLiteral("^(\\d+)x(\\d+)\\+(\\d+)\\+(\\d+)$"));
    static const QRegularExpression point(QStringLiteral("^(\\d+) (\\d+)$"));
    if (const QRegularExpressionMatch m = area.match(said); m.hasMatch()) {
        QCOMPARE(QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(),
                       m.captured(2).toInt()),
                 own);
    } else {
        const QRegularExpressionMatch xy = point.match(said);
        QVERIFY2(xy.hasMatch(), qPrintable(said));
        const QPoint at(xy.captured(1).toInt(), xy.captured(2).toInt());
        QWidget *hit = card.childAt(at);
        QVERIFY2(hit && (hit == target || target->isAncestorOf(hit)),
                 qPrintable(QStringLiteral("%1 at %2 %3")
                                    .arg(hit ? hit->objectName() : QStringLiteral("nothing"))
                                    .arg(at.x())
                                    .arg(at.y())));
        // Well inside, away from its edges, where a pixel more or less changes nothing.
        QVERIFY(own.adjusted(4, 4, -4, -4).contains(at));
    }
}

// What the marks mean, under the grid as on paper, and how a row's tests begin.
void KukuCardTest::legend()
{
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    CardLegend *legend = card.legend();
    QVERIFY(legend->isVisible());
    QVERIFY(legend->geometry().top() > card.grid()->geometry().bottom());
    QVERIFY(legend->geometry().bottom() < card.cmdPractise()->geometry().top());
    QVERIFY(card.rect().contains(legend->geometry()));

    const tovikbas::FactState order[4] = {tovikbas::FactState::Known, tovikbas::FactState::Again,
                                          tovikbas::FactState::Practising,
                                          tovikbas::FactState::NotYet};
    QList<QWidget *> parts;
    for (int i = 0; i < 4; ++i) {
        KukuCell *sample = legend->sample(i);
        QCOMPARE(sample->state(), order[i]);
        auto *name = legend->findChild<QLabel *>(QStringLiteral("lblLegend_%1").arg(i));
        QVERIFY(name);
        QCOMPARE(name->text(), tovikbas::FactStateName(order[i]));
        // Beside its own sample, on the same line.
        QCOMPARE(name->geometry().center().y(), sample->geometry().center().y());
        QVERIFY(name->geometry().left() > sample->geometry().right());
        parts << sample << name;
    }
    QVERIFY(legend->passedStamp()->best().passed && !legend->passedStamp()->best().gold);
    QVERIFY(legend->goldStamp()->best().gold);
    QCOMPARE(accessibleName(legend->passedStamp()), QStringLiteral("ごうかく"));
    QCOMPARE(accessibleName(legend->goldStamp()), QStringLiteral("きんの ごうかく"));
    parts << legend->passedStamp() << legend->goldStamp();
    for (QLabel *label : legend->findChildren<QLabel *>()) {
        // Each name whole: as wide as its text needs.
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                 qPrintable(label->text()));
        if (!parts.contains(label))
            parts << label;
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QVERIFY(legend->rect().contains(parts[i]->geometry()));
        for (qsizetype j = i + 1; j < parts.size(); ++j)
            QVERIFY2(!parts[i]->geometry().intersects(parts[j]->geometry()),
                     qPrintable(parts[i]->objectName() + QStringLiteral(" on ")
                                + parts[j]->objectName()));
        // One row, so that the card fits a small screen.
        QCOMPARE(parts[i]->geometry().center().y(), legend->rect().center().y());
    }

    // How the tests begin stands beside the bar, whole and clear of it.
    QLabel *how = card.lblHowToTest();
    QVERIFY(how->isVisible());
    QCOMPARE(how->text(), QStringLiteral("だんの なまえを おすと テスト"));
    QVERIFY(how->width() >= how->fontMetrics().horizontalAdvance(how->text()));
    QVERIFY(card.rect().contains(how->geometry()));
    QVERIFY(how->geometry().left() > card.bar()->geometry().right());
    QCOMPARE(how->geometry().center().y(), card.bar()->geometry().center().y());
    QVERIFY(how->geometry().bottom() < card.grid()->geometry().top());
}

// The rows' names are drawn as buttons: a plate even at rest, brighter under the mouse,
// sunk while held, and ringed with the focus.
void KukuCardTest::rowNamesLookPressable()
{
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    auto *label = qobject_cast<TableLabel *>(card.grid()->rowLabel(5));
    QVERIFY(label);
    const QImage resting = render(label, 1);
    // At rest the plate's edge shows against the board, left of the text.
    const QColor board(0x00, 0x40, 0x00);
    const QColor edge = resting.pixelColor(1, label->height() / 2);
    QVERIFY2(std::abs(edge.green() - board.green()) + edge.red() + edge.blue() > 60,
             qPrintable(edge.name()));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(label, &enter);
    const QImage hovered = render(label, 1);
    QVERIFY(hovered != resting);
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    const QImage held = render(label, 1);
    QVERIFY(held != hovered);
    // Let go off the name: nothing is offered, and the plate comes up again. The press gave
    // it the focus, which has a look of its own, below.
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(!card.mnuTests()->isVisible());
    label->clearFocus();
    QCOMPARE(render(label, 1), hovered);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    QCOMPARE(render(label, 1), resting);

    label->setFocus(Qt::TabFocusReason);
    QVERIFY(label->hasFocus());
    QVERIFY(render(label, 1) != resting);
    card.mnuTests()->hide();
}

void KukuCardTest::picture()
{
    FreshStart start;
    atTheMenu();
    KukuCard &card = openCard();
    RecordSummary record = summaryOf(Progress);
    addDays(record);
    record.facts[7 * 9 + 6].missed = 5;
    record.facts[6 * 9 + 7].missed = 4;
    record.facts[5 * 9 + 2].missed = 3;
    record.facts[4 * 9 + 3].missed = 2;
    record.facts[3 * 9 + 5].missed = 2;
    card.showRecord(record);

    const QImage once = render(&card, 1);
    const QImage twice = render(&card, 2);
    const QString folder = QCoreApplication::applicationDirPath();
    QVERIFY(once.save(folder + QStringLiteral("/kukucard.png")));
    QVERIFY(twice.save(folder + QStringLiteral("/kukucard@2x.png")));
    qInfo("pictures in %s/kukucard.png and kukucard@2x.png", qPrintable(folder));
    // And the parent's page, once its button is held.
    QVERIFY(openParentPage(start.clock(), card));
    QVERIFY(render(&card, 1).save(folder + QStringLiteral("/kukucard-parents.png")));
    card.showParentTests(true);
    QVERIFY(render(&card, 1).save(folder + QStringLiteral("/kukucard-parents-tests.png")));
    card.showParentTests(false);
    card.showParentPage(false);

    // Drawn again at twice the pixels, not enlarged: the flower's soft edge stays as thin,
    // so it is a smaller share of its ink.
    KukuCell *known = card.grid()->cell(1, 1);
    const QRect cell(known->mapTo(&card, QPoint(0, 0)), known->size());
    const double blurOnce = shareOfEdgePixels(once, cell);
    const double blurTwice = shareOfEdgePixels(twice, QRect(cell.topLeft() * 2, cell.size() * 2));
    QVERIFY2(blurTwice < blurOnce * 0.8,
             qPrintable(
                     QStringLiteral("edge share %1 at 1x, %2 at 2x").arg(blurOnce).arg(blurTwice)));
}

namespace {

QString accessibleDescription(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Description) : QString();
}

} // namespace

// A greyed-out button says why, on the card under it and in its tooltip and accessible
// description alike; the row tests' menu does the same in a line under its items.
void KukuCardTest::sayWhyGreyedOut_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("levelItem");
    QTest::addColumn<int>("barabaraPassed");
    QTest::addColumn<QString>("moment");
    QTest::addColumn<QString>("practise");
    QTest::addColumn<QString>("meijin");
    QTest::addColumn<QString>("tests");

    const QString some = QStringLiteral("kkkkkkkkk kkkkkkkkk kka...... ") + QString(54, u'k');
    const QString all(81, u'k');
    const QString draw = QStringLiteral("もんだいを おわってから ね");
    const QString wait = QStringLiteral("いまは まってね");
    const QString closed = QStringLiteral("バラバラ ごうかくで ひらくよ");
    QTest::newRow("at the menu, facts to practise, めいじん open")
            << some << 2 << 9 << "menu" << QString() << QString() << QString();
    QTest::newRow("every fact はなまる")
            << all << 2 << 9 << "menu" << QStringLiteral("ぜんぶ はなまる！") << QString()
            << QString();
    QTest::newRow("all はなまる within レベル1, the rest never asked")
            << QString(27, u'k') + QString(54, u'.') << 0 << 0 << "menu"
            << QStringLiteral("この レベルは ぜんぶ はなまる！") << closed << QString();
    QTest::newRow("three バラバラ still missing")
            << some << 2 << 6 << "menu" << QString() << closed << QString();
    QTest::newRow("during a challenge") << some << 2 << 9 << "challenge" << draw << draw << draw;
    QTest::newRow("during a challenge, めいじん closed")
            << some << 2 << 0 << "challenge" << draw << closed << draw;
    QTest::newRow("during a table") << some << 2 << 9 << "table" << wait << wait << wait;
}

void KukuCardTest::sayWhyGreyedOut()
{
    QFETCH(QString, picture);
    QFETCH(int, levelItem);
    QFETCH(int, barabaraPassed);
    QFETCH(QString, moment);
    QFETCH(QString, practise);
    QFETCH(QString, meijin);
    QFETCH(QString, tests);

    ignorePopupGrabWarnings();
    FreshStart start;
    recordStates(QString(picture).remove(u' '));
    passBarabara(barabaraPassed);
    Form1 &form = atTheMenu();
    form.lvl(levelItem)->trigger();
    KukuCard &card = openCard();
    card.refresh();

    struct Said
    {
        bool enabled;
        QString label;
        QString tip;
        QString description;
    };
    Said seenPractise{};
    Said seenMeijin{};
    QStringList testItems;
    auto look = [&] {
        seenPractise = {card.cmdPractise()->isEnabled(), card.lblPractiseWhy()->text(),
                        card.cmdPractise()->toolTip(), accessibleDescription(card.cmdPractise())};
        seenMeijin = {card.cmdMeijin()->isEnabled(), card.lblMeijinWhy()->text(),
                      card.cmdMeijin()->toolTip(), accessibleDescription(card.cmdMeijin())};
        // To look at.
        card.grab().save(
                QCoreApplication::applicationDirPath()
                + QStringLiteral("/kukucard-why-%1-%2.png").arg(moment).arg(barabaraPassed));
        card.offerTests(3);
        card.mnuTests()->grab().save(QCoreApplication::applicationDirPath()
                                     + QStringLiteral("/kukucard-tests-%1.png").arg(moment));
        for (QAction *action : card.mnuTests()->actions()) {
            if (action->isSeparator())
                continue;
            testItems << QStringLiteral("%1|%2|%3")
                                 .arg(action->isEnabled() ? QStringLiteral("on")
                                                          : QStringLiteral("off"),
                                      action->objectName(),
                                      // An item's tooltip is its text unless it has one.
                                      action->isEnabled() ? QString() : action->toolTip());
        }
        card.mnuTests()->hide();
    };
    if (moment == QLatin1String("menu")) {
        look();
    } else if (moment == QLatin1String("challenge")) {
        askInTurn(drawsFor(2, 2));
        start.clock().at(start.clock().nowMs() + 500, [&] {
            look();
            click(form.Command4());
        });
        click(form.Command2());
    } else {
        start.clock().at(start.clock().nowMs() + 5000, look);
        click(form.Command1(1));
    }

    // The practise button: enabled with nothing said, or greyed out with the reason.
    QCOMPARE(seenPractise.label, practise);
    QCOMPARE(seenPractise.enabled, practise.isEmpty());
    if (!practise.isEmpty()) {
        QCOMPARE(seenPractise.tip, practise);
        QCOMPARE(seenPractise.description, practise);
    }
    QCOMPARE(seenMeijin.label, meijin);
    QCOMPARE(seenMeijin.enabled, meijin.isEmpty());
    if (meijin == QStringLiteral("バラバラ ごうかくで ひらくよ")) {
        // The tooltip names exactly which are missing.
        QString missing;
        for (int t = barabaraPassed + 1; t <= 9; ++t)
            missing += (missing.isEmpty() ? QString() : QStringLiteral("・")) + QString::number(t);
        const QString expected = QStringLiteral("めいじんまで あと バラバラ %1のだん").arg(missing);
        QCOMPARE(seenMeijin.tip, expected);
        QCOMPARE(seenMeijin.description, expected);
    } else if (!meijin.isEmpty()) {
        QCOMPARE(seenMeijin.tip, meijin);
        QCOMPARE(seenMeijin.description, meijin);
    }
    QStringList expectedItems;
    for (int kind = 0; kind < 3; ++kind)
        expectedItems << QStringLiteral("%1|test_%2|%3")
                                 .arg(tests.isEmpty() ? QStringLiteral("on")
                                                      : QStringLiteral("off"))
                                 .arg(kind)
                                 .arg(tests);
    QCOMPARE(testItems.mid(0, 3), expectedItems.mid(0, 3));
    if (!tests.isEmpty()) {
        QCOMPARE(testItems.size(), 4);
        QCOMPARE(card.mnuTests()->actions().last()->text(), tests);
    } else {
        QCOMPARE(testItems.size(), 3);
    }
}

QTEST_MAIN(KukuCardTest)
#include "tst_kukucard.moc"
