// Brothers and sisters on one computer: the names a parent may give, a record from before
// the children, each child's answers kept apart on the card and in the practice, the child
// chosen from the menu and stored, and a parent adding, renaming and removing a child.
#include "recordsupport.h"
#include "standarderror.h"
#include "testsupport.h"

#include "drill/factstates.h"
#include "drill/children.h"
#include "drill/rules/practiceorder.h"
#include "drill/tovikbas.h"
#include "platform/random.h"
#include "platform/record/recorddatabase.h"
#include "platform/record/recordstore.h"
#include "platform/virtualclock.h"
#include "windows/card/kukucard.h"
#include "windows/card/kukucell.h"
#include "windows/card/kukugrid.h"
#include "windows/card/parent/childrow.h"
#include "windows/card/parent/daychart.h"
#include "windows/card/parent/parentsection.h"
#include "windows/card/rowstamp.h"
#include "windows/cardkeeper.h"
#include "windows/elements/captionpanel.h"
#include "windows/elements/holdbutton.h"
#include "windows/elements/shapeelement.h"
#include "windows/main/form1.h"
#include "windows/main/lessonbutton.h"
#include "windows/main/testclock.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QToolTip>
#include <QtTest>

using namespace testsupport;
using platform::ChildRecord;
using tovikbas::NameProblem;

Q_DECLARE_METATYPE(NameProblem)

namespace {

ChildRow &childRow()
{
    return *CardKeeper::cardOf(tovikbas::form1())->fraParents()->childRow();
}

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Before the program starts: the first child named, and the others added after it.
QList<qint32> family(const QStringList &names)
{
    QList<qint32> ids{platform::ChooseRecordChild(0)};
    if (platform::RenameChild(ids[0], names.value(0)) != platform::ChildChange::Done)
        qFatal("cannot name the first child");
    for (qsizetype i = 1; i < names.size(); ++i) {
        qint32 id = 0;
        if (platform::AddChild(names[i], &id) != platform::ChildChange::Done)
            qFatal("cannot add %s", qPrintable(names[i]));
        ids << id;
    }
    return ids;
}

QStringList spelled(const QList<ChildRecord> &children)
{
    QStringList seen;
    for (const ChildRecord &child : children)
        seen << QStringLiteral("%1 %2").arg(child.id).arg(tovikbas::ShownName(child));
    return seen;
}

// The names in the menu as the child sees them, the checked one in brackets.
QStringList childMenu(const Form1 &form)
{
    QStringList items;
    for (int i = 0; form.child(i); ++i)
        items << (form.child(i)->isChecked() ? QStringLiteral("[%1]") : QStringLiteral("%1"))
                         .arg(form.child(i)->text());
    return items;
}

// The child's answers as the program keeps them: a, b and right, oldest first.
QStringList answersOf(const FreshStart &start, qint32 child)
{
    platform::CloseRecordStore();
    return recordRows(start.recordFile(),
                      QStringLiteral("SELECT a || '×' || b || ' ' || correct FROM answer "
                                     "WHERE child = %1 ORDER BY id")
                              .arg(child));
}

void typeName(const QString &name)
{
    QLineEdit *box = childRow().txtChildName();
    box->setText(name);
    QTest::keyClick(box, Qt::Key_Return);
}

// Sister and brother: table 2 all known for her with 3×4 missed last; for him table 9
// known and 7×7 missed.
const QString Hers = QStringLiteral("........."
                                    "kkkkkkkkk"
                                    "...a....."
                                    "........."
                                    "........."
                                    "........."
                                    "........."
                                    "........."
                                    ".........");
const QString His = QStringLiteral("........."
                                   "........."
                                   "........."
                                   "........."
                                   "........."
                                   "........."
                                   "......a.."
                                   "........."
                                   "kkkkkkkkk");

} // namespace

class ChildrenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void names_data();
    void names();
    void recordFromBefore_data();
    void recordFromBefore();
    void oneChildSeesNothingNew();
    void eachChildHasOwnCard();
    void storedChild_data();
    void storedChild();
    void noSwitchWhileAnswering_data();
    void noSwitchWhileAnswering();
    void parentNamesChildren();
    void parentRemovesChild();
    void removalIsWholeOrNothing();
    void parentStepsNeedAHold_data();
    void parentStepsNeedAHold();
    void namingGoesOnWhileAChildAnswers();
    void namePlate();
    void recordHeldElsewhereIsSaid();
    void damagedChildrenTellTheParent();
};

void ChildrenTest::initTestCase()
{
    ignorePopupGrabWarnings();
}

void ChildrenTest::names_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<NameProblem>("problem");

    const NameProblem none = NameProblem::None;
    QTest::newRow("hiragana") << "ゆい"
                              << "ゆい" << none;
    QTest::newRow("katakana with a long vowel") << "ケーコ"
                                                << "ケーコ" << none;
    QTest::newRow("kanji with the repeat mark") << "奈々"
                                                << "奈々" << none;
    QTest::newRow("latin with an accent and a hyphen") << "Zoé-Anne"
                                                       << "Zoé-Anne" << none;
    QTest::newRow("full-width latin made plain") << "Ｙｕｉ"
                                                 << "Yui" << none;
    QTest::newRow("half-width kana made whole") << "ﾕｲ"
                                                << "ユイ" << none;
    QTest::newRow("blanks at the ends dropped, inside made one") << "　ゆい 　ちゃん "
                                                                 << "ゆい ちゃん" << none;
    QTest::newRow("ten characters") << "あいうえおかきくけこ"
                                    << "あいうえおかきくけこ" << none;
    // One character, two UTF-16 units.
    QTest::newRow("ten with a kanji beyond the first plane") << "𠮷田あいうえおかきく"
                                                             << "𠮷田あいうえおかきく" << none;
    QTest::newRow("empty") << ""
                           << "" << NameProblem::Empty;
    QTest::newRow("blanks only") << " 　 "
                                 << "" << NameProblem::Empty;
    QTest::newRow("eleven characters") << "あいうえおかきくけこさ"
                                       << "あいうえおかきくけこさ" << NameProblem::TooLong;
    QTest::newRow("a digit") << "ゆい2"
                             << "ゆい2" << NameProblem::NotALetter;
    QTest::newRow("a picture character") << "ゆい😀"
                                         << "ゆい😀" << NameProblem::NotALetter;
    QTest::newRow("punctuation") << "ゆい!"
                                 << "ゆい!" << NameProblem::NotALetter;
    QTest::newRow("hangul") << "유이"
                            << "유이" << NameProblem::NotALetter;
    QTest::newRow("a hyphen first") << "-ゆい"
                                    << "-ゆい" << NameProblem::NotALetter;
    QTest::newRow("a brother's name") << "けん"
                                      << "けん" << NameProblem::Duplicate;
    QTest::newRow("a brother's name but for case") << "KEN"
                                                   << "KEN" << NameProblem::Duplicate;
    QTest::newRow("what the unnamed child is called") << "なまえ　なし"
                                                      << "なまえ なし" << NameProblem::Duplicate;
}

void ChildrenTest::names()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(NameProblem, problem);
    const QList<ChildRecord> others{
            {1, QString()}, {2, QStringLiteral("けん")}, {3, QStringLiteral("Ken")}};
    const QString cleaned = tovikbas::CleanChildName(typed);
    QCOMPARE(cleaned, kept);
    QCOMPARE(tovikbas::CheckChildName(cleaned, others), problem);
    QCOMPARE(tovikbas::NameProblemText(problem).isEmpty(), problem == NameProblem::None);
}

// Every earlier version's file with answers opens with them all, as the first child's.
void ChildrenTest::recordFromBefore_data()
{
    QTest::addColumn<int>("version");
    for (int version = 1; version < platform::RecordDatabase::SchemaVersion; ++version)
        QTest::addRow("version %d", version) << version;
}

void ChildrenTest::recordFromBefore()
{
    QFETCH(int, version);
    FreshStart start;
    // Answers as the first version wrote them; later versions keep those columns.
    QStringList answers;
    for (int i = 0; i < 3; ++i)
        answers << QStringLiteral("INSERT INTO answer (answered_at, a, b, typed, value, correct, "
                                  "ms) VALUES ('%1', 3, 4, '12', 12, 1, 1500)")
                           .arg(QDateTime::currentDateTimeUtc().addSecs(i - 10).toString(
                                   Qt::ISODateWithMs));
    answers << QStringLiteral("INSERT INTO answer (answered_at, a, b, typed, value, correct, ms) "
                              "VALUES ('%1', 7, 8, '54', 54, 0, 3000)")
                       .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    makeRecordAtVersion(start.recordFile(), version, answers);

    StandardError errors;
    Form1 &form = atTheMenu();
    QCOMPARE(spelled(tovikbas::Children()), QStringList{QStringLiteral("1 なまえ なし")});
    QCOMPARE(tovikbas::CurrentChild(), 1);
    KukuCard &card = openCard();
    QCOMPARE(card.windowTitle(), QStringLiteral("くくカード"));
    QCOMPARE(accessibleName(card.grid()->cell(3, 4)), QStringLiteral("3×4 はなまる"));
    QCOMPARE(accessibleName(card.grid()->cell(7, 8)), QStringLiteral("7×8 もういちど"));
    QCOMPARE(card.chart()->days().last().answers, 4);
    QVERIFY(!form.mnuChild()->menuAction()->isVisible());
    QCOMPARE(errors.text(), QString());

    platform::CloseRecordStore();
    QCOMPARE(recordRows(start.recordFile(), QStringLiteral("PRAGMA user_version")),
             QStringList{QString::number(platform::RecordDatabase::SchemaVersion)});
    QCOMPARE(recordRows(start.recordFile(),
                        QStringLiteral("SELECT child, count(*) FROM answer GROUP BY child")),
             QStringList{QStringLiteral("1|4")});
    QCOMPARE(recordRows(start.recordFile(), QStringLiteral("PRAGMA integrity_check")),
             QStringList{QStringLiteral("ok")});
}

// One child, named or not: the menu as it was, and on the card only the name.
void ChildrenTest::oneChildSeesNothingNew()
{
    FreshStart start;
    Form1 &form = atTheMenu();
    QStringList shown;
    for (QAction *action : form.Pmenu()->actions()) {
        if (action->isVisible())
            shown << action->text();
    }
    QCOMPARE(shown,
             QStringList({QStringLiteral("チャレンジのレベル"), QStringLiteral("あんきのスピード"),
                          QStringLiteral("こえ"), QStringLiteral("きょうの くく"),
                          QStringLiteral("くくカード")}));
    KukuCard &card = openCard();
    QVERIFY(openParentPage(start.clock(), card));
    QCOMPARE(card.windowTitle(), QStringLiteral("くくカード"));
    QVERIFY(!childRow().cmdRemoveChild()->isVisible());
    QCOMPARE(childRow().lblChild()->text(), QStringLiteral("子ども：なまえ なし"));

    childRow().cmdRename()->click();
    holdDown(start.clock(), childRow().cmdRenameOk(), HoldButton::HoldMs);
    typeName(QStringLiteral("ゆい"));
    QCOMPARE(card.windowTitle(), QStringLiteral("ゆいの くくカード"));
    QCOMPARE(childRow().lblChild()->text(), QStringLiteral("子ども：ゆい"));
    QVERIFY(!form.mnuChild()->menuAction()->isVisible());
    QVERIFY(!childRow().cmdRemoveChild()->isVisible());
}

// Sister and brother answer in turn: each card, stamp, chart, list of misses and practice
// holds that child's answers alone, and the challenge records for the one chosen.
void ChildrenTest::eachChildHasOwnCard()
{
    FreshStart start;
    const QList<qint32> ids = family({QStringLiteral("ゆい"), QStringLiteral("けん")});
    platform::ChooseRecordChild(ids[0]);
    recordStates(Hers);
    platform::ChooseRecordChild(ids[1]);
    recordStates(His);
    recordAnswers(7, 7, QStringLiteral("w2"), 3);
    platform::ChooseRecordChild(ids[0]);

    Form1 &form = atTheMenu();
    QVERIFY(form.mnuChild()->menuAction()->isVisible());
    QCOMPARE(form.mnuChild()->title(), QStringLiteral("だれが やる？"));
    QCOMPARE(childMenu(form), QStringList({QStringLiteral("[ゆい]"), QStringLiteral("けん")}));
    KukuCard &card = openCard();

    struct Seen
    {
        QString title;
        QStringList cells;
        QList<bool> stamps;
        int answersToday = 0;
        int answersThreeDaysAgo = 0;
        QString mostMissed;
        tovikbas::Fact practisedFirst;
    };
    auto look = [&] {
        Seen seen;
        seen.title = card.windowTitle();
        for (const auto &[a, b] : {std::pair{2, 5}, {3, 4}, {7, 7}, {9, 5}})
            seen.cells << accessibleName(card.grid()->cell(a, b));
        for (int table : {2, 9})
            seen.stamps << card.grid()->stamp(table)->isVisible();
        seen.answersToday = card.chart()->days().last().answers;
        seen.answersThreeDaysAgo = card.chart()->days().at(10).answers;
        seen.mostMissed = card.lblMissedFact(0)->text();
        seen.practisedFirst =
                tovikbas::PracticeOrder(
                        tovikbas::FactStates(platform::ReadRecordSummary(QDate::currentDate())),
                        9, platform::Rnd)
                        .value(0);
        return seen;
    };

    const Seen hers = look();
    QCOMPARE(hers.title, QStringLiteral("ゆいの くくカード"));
    QCOMPARE(hers.cells,
             QStringList({QStringLiteral("2×5 はなまる"), QStringLiteral("3×4 もういちど"),
                          QStringLiteral("7×7 まだ"), QStringLiteral("9×5 まだ")}));
    QCOMPARE(hers.stamps, QList<bool>({true, false}));
    QCOMPARE(hers.answersToday, 9 * 3 + 2);
    QCOMPARE(hers.answersThreeDaysAgo, 0);
    QCOMPARE(hers.mostMissed, QStringLiteral("3×4＝12"));
    QCOMPARE(hers.practisedFirst, (tovikbas::Fact{3, 4}));

    form.child(1)->trigger();
    QCOMPARE(tovikbas::CurrentChild(), ids[1]);
    QCOMPARE(childMenu(form), QStringList({QStringLiteral("ゆい"), QStringLiteral("[けん]")}));
    const Seen his = look();
    QCOMPARE(his.title, QStringLiteral("けんの くくカード"));
    QCOMPARE(his.cells,
             QStringList({QStringLiteral("2×5 まだ"), QStringLiteral("3×4 まだ"),
                          QStringLiteral("7×7 もういちど"), QStringLiteral("9×5 はなまる")}));
    QCOMPARE(his.stamps, QList<bool>({false, true}));
    QCOMPARE(his.answersToday, 9 * 3 + 2);
    QCOMPARE(his.answersThreeDaysAgo, 1);
    QCOMPARE(his.mostMissed, QStringLiteral("7×7＝49"));
    QCOMPARE(his.practisedFirst, (tovikbas::Fact{7, 7}));

    // His challenge answer is his; back to her, her card is as it was.
    askInTurn(drawsFor(2, 5));
    start.clock().at(1000, [] { typeAnswer(QStringLiteral("10")); });
    start.clock().at(3500, [&] { click(form.Command4()); });
    click(form.Command2());
    QCoreApplication::processEvents();
    QCOMPARE(accessibleName(card.grid()->cell(2, 5)), QStringLiteral("2×5 れんしゅうちゅう"));
    form.child(0)->trigger();
    const Seen again = look();
    QCOMPARE(again.cells, hers.cells);
    QCOMPARE(again.answersToday, hers.answersToday);

    QCOMPARE(answersOf(start, ids[1]).last(), QStringLiteral("2×5 1"));
    QCOMPARE(answersOf(start, ids[0]).size(), qsizetype(9 * 3 + 2));
}

// The child chosen is stored beside the settings and read at the next start; a child the
// record does not have is the first one.
void ChildrenTest::storedChild_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("thirdRemoved");
    QTest::addColumn<int>("chosen"); // index into the family

    QTest::newRow("nothing stored") << QString() << false << 0;
    QTest::newRow("the second child") << QStringLiteral(" 2") << false << 1;
    QTest::newRow("as a hand may write it") << QStringLiteral("3") << false << 2;
    QTest::newRow("a child the record does not know") << QStringLiteral(" 9") << false << 0;
    QTest::newRow("not a number") << QStringLiteral("けん") << false << 0;
    QTest::newRow("a child removed since") << QStringLiteral(" 3") << true << 0;
}

void ChildrenTest::storedChild()
{
    QFETCH(QString, stored);
    QFETCH(bool, thirdRemoved);
    QFETCH(int, chosen);
    FreshStart start;
    const QList<qint32> ids =
            family({QStringLiteral("ゆい"), QStringLiteral("けん"), QStringLiteral("はな")});
    QCOMPARE(ids, QList<qint32>({1, 2, 3}));
    if (thirdRemoved)
        QCOMPARE(platform::RemoveChild(3), platform::ChildChange::Done);
    platform::CloseRecordStore();
    if (!stored.isNull())
        start.storeSetting(QStringLiteral("Child"), stored);

    Form1 &form = atTheMenu();
    QCOMPARE(tovikbas::CurrentChild(), ids[chosen]);
    QVERIFY(form.child(chosen)->isChecked());
    QVERIFY(runUntilEnd([] { tovikbas::Farewell(); }));
    QCOMPARE(start.storedSetting(QStringLiteral("Child")), QStringLiteral(" %1").arg(ids[chosen]));
    // In the same group as the settings, written with them.
    QCOMPARE(start.storedSetting(QStringLiteral("AnkiSpeed")), QStringLiteral(" 6"));
}

// While questions wait for answers the child stays the same; once they end, the menu
// switches again.
void ChildrenTest::noSwitchWhileAnswering_data()
{
    QTest::addColumn<bool>("practice");
    QTest::newRow("a challenge") << false;
    QTest::newRow("a practice") << true;
}

void ChildrenTest::noSwitchWhileAnswering()
{
    QFETCH(bool, practice);
    FreshStart start;
    const QList<qint32> ids = family({QStringLiteral("ゆい"), QStringLiteral("けん")});
    platform::ChooseRecordChild(ids[0]);
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    askInTurn(drawsFor(3, 4));

    QStringList during;
    start.clock().at(1000,
                     [&] { typeAnswer(practice ? QStringLiteral("1") : QStringLiteral("12")); });
    // Judged, the praise or the correction under way: still answering.
    start.clock().at(1500, [&] {
        form.Pmenu()->popup(form.mapToGlobal(QPoint(20, 20)));
        during << QStringLiteral("enabled %1 %2")
                          .arg(form.child(0)->isEnabled())
                          .arg(form.child(1)->isEnabled());
        form.Pmenu()->hide();
        form.child(1)->trigger();
        during << childMenu(form).join(QLatin1Char(' ')) << card.windowTitle();
        during << QStringLiteral("remove %1").arg(childRow().cmdRemoveChild()->isEnabled());
    });
    start.clock().at(4000, [&] { click(form.Command4()); });
    if (practice)
        form.startPractice();
    else
        click(form.Command2());
    QCOMPARE(during,
             QStringList({QStringLiteral("enabled 1 0"), QStringLiteral("[ゆい] けん"),
                          QStringLiteral("ゆいの くくカード"), QStringLiteral("remove 0")}));
    QCOMPARE(answersOf(start, ids[1]), QStringList());
    QCOMPARE(answersOf(start, ids[0]).size(), qsizetype(1));

    form.Pmenu()->popup(form.mapToGlobal(QPoint(20, 20)));
    QVERIFY(form.child(1)->isEnabled());
    form.Pmenu()->hide();
    form.child(1)->trigger();
    QCOMPARE(tovikbas::CurrentChild(), ids[1]);
    QCOMPARE(card.windowTitle(), QStringLiteral("けんの くくカード"));
    QVERIFY(childRow().cmdRemoveChild()->isEnabled());
}

// Adding and renaming from the card: a refused name says why and changes nothing.
void ChildrenTest::parentNamesChildren()
{
    FreshStart start;
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    QVERIFY(openParentPage(start.clock(), card));
    ChildRow &row = childRow();
    auto namesNow = [] {
        QStringList names;
        for (const ChildRecord &child : platform::ReadChildren())
            names << tovikbas::ShownName(child);
        return names;
    };

    // Adding to the family, never "having more children".
    QCOMPARE(row.cmdAddChild()->text(), QStringLiteral("子どもを ついか"));
    row.cmdAddChild()->click();
    QVERIFY(row.txtChildName()->isVisible());
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("lblName"))->text(),
             QStringLiteral("ついかする子の名前"));
    typeName(QStringLiteral("けん"));
    QVERIFY(!row.txtChildName()->isVisible());
    QVERIFY(row.lblChildMessage()->text().contains(QStringLiteral("だれが やる？")));
    QCOMPARE(namesNow(), QStringList({QStringLiteral("なまえ なし"), QStringLiteral("けん")}));
    QCOMPARE(childMenu(form),
             QStringList({QStringLiteral("[なまえ なし]"), QStringLiteral("けん")}));
    QVERIFY(form.mnuChild()->menuAction()->isVisible());
    // The card stays with the child who answers.
    QCOMPARE(card.windowTitle(), QStringLiteral("くくカード"));

    const QList<std::pair<QString, QString>> refused{
            {QStringLiteral("けん"), QStringLiteral("同じ名前の子がもういます。")},
            {QStringLiteral("　"), QStringLiteral("名前を入れてください。")},
            {QStringLiteral("ゆい123"), QStringLiteral("かな・漢字・ローマ字で入れてください。")},
            {QStringLiteral("ゆいゆいゆいゆいゆいゆい"), QStringLiteral("名前は10文字までです。")}};
    for (const auto &[name, message] : refused) {
        row.cmdAddChild()->click();
        typeName(name);
        QCOMPARE(row.lblChildMessage()->text(), message);
        QVERIFY(row.txtChildName()->isVisible());
        QTest::keyClick(row.txtChildName(), Qt::Key_Escape);
        QVERIFY(card.isVisible());
        QVERIFY(!row.txtChildName()->isVisible());
    }
    row.cmdRename()->click();
    holdDown(start.clock(), row.cmdRenameOk(), HoldButton::HoldMs);
    typeName(QStringLiteral("けん"));
    QCOMPARE(row.lblChildMessage()->text(), QStringLiteral("同じ名前の子がもういます。"));
    row.cmdCancel()->click();
    QCOMPARE(namesNow(), QStringList({QStringLiteral("なまえ なし"), QStringLiteral("けん")}));

    // Her own name again is no clash with herself.
    row.cmdRename()->click();
    holdDown(start.clock(), row.cmdRenameOk(), HoldButton::HoldMs);
    typeName(QStringLiteral("ゆい"));
    row.cmdRename()->click();
    holdDown(start.clock(), row.cmdRenameOk(), HoldButton::HoldMs);
    QCOMPARE(row.txtChildName()->text(), QStringLiteral("ゆい"));
    typeName(QStringLiteral("Ｙｕｉ"));
    QCOMPARE(namesNow(), QStringList({QStringLiteral("Yui"), QStringLiteral("けん")}));
    QCOMPARE(card.windowTitle(), QStringLiteral("Yuiの くくカード"));
    QCOMPARE(childMenu(form), QStringList({QStringLiteral("[Yui]"), QStringLiteral("けん")}));
}

// Removing a child asks first, saying how many answers go; then that child's rows go and
// everyone else's stay, and the first child answers.
void ChildrenTest::parentRemovesChild()
{
    FreshStart start;
    const QList<qint32> ids = family({QStringLiteral("ゆい"), QStringLiteral("けん")});
    platform::ChooseRecordChild(ids[0]);
    recordAnswers(3, 4, QStringLiteral("r2 r2 w2"));
    platform::ChooseRecordChild(ids[1]);
    recordAnswers(5, 6, QStringLiteral("r2 w2"));
    platform::CloseRecordStore();
    start.storeSetting(QStringLiteral("Child"), QStringLiteral(" 2"));

    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    QVERIFY(openParentPage(start.clock(), card));
    ChildRow &row = childRow();
    QCOMPARE(card.windowTitle(), QStringLiteral("けんの くくカード"));
    QVERIFY(row.cmdRemoveChild()->isVisible());

    row.cmdRemoveChild()->click();
    QCOMPARE(row.lblConfirm()->text(), QStringLiteral("「けん」の記録を消しますか？"));
    QCOMPARE(row.lblChildMessage()->text(),
             QStringLiteral("答え 2回分が消え、もとに戻せません。消すには3秒押し続けます。"));
    row.cmdCancel()->click();
    QCOMPARE(row.lblChildMessage()->text(), QString());
    QCOMPARE(platform::ReadChildren().size(), 2);
    QCOMPARE(platform::CountChildAnswers(ids[1]), 2);

    row.cmdRemoveChild()->click();
    holdDown(start.clock(), row.cmdRemoveOk(), HoldButton::HoldMs);
    QCOMPARE(row.lblChildMessage()->text(), QStringLiteral("「けん」の記録を消しました。"));
    QCOMPARE(spelled(platform::ReadChildren()), QStringList{QStringLiteral("1 ゆい")});
    QCOMPARE(tovikbas::CurrentChild(), ids[0]);
    QCOMPARE(card.windowTitle(), QStringLiteral("ゆいの くくカード"));
    QCOMPARE(accessibleName(card.grid()->cell(3, 4)), QStringLiteral("3×4 もういちど"));
    QVERIFY(!row.cmdRemoveChild()->isVisible());
    QVERIFY(!form.mnuChild()->menuAction()->isVisible());
    QVERIFY(runUntilEnd([] { tovikbas::Farewell(); }));
    QCOMPARE(start.storedSetting(QStringLiteral("Child")), QStringLiteral(" 1"));

    QCOMPARE(answersOf(start, ids[0]),
             QStringList(
                     {QStringLiteral("3×4 1"), QStringLiteral("3×4 1"), QStringLiteral("3×4 0")}));
    QCOMPARE(recordRows(start.recordFile(), QStringLiteral("SELECT count(*) FROM answer")),
             QStringList{QStringLiteral("3")});
}

// A removal that fails at its last statement leaves every row where it was.
void ChildrenTest::removalIsWholeOrNothing()
{
    FreshStart start;
    const QList<qint32> ids = family({QStringLiteral("ゆい"), QStringLiteral("けん")});
    platform::ChooseRecordChild(ids[1]);
    recordAnswers(5, 6, QStringLiteral("r2 w2 r1"));
    platform::CloseRecordStore();
    recordRows(start.recordFile(),
               QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON child "
                              "BEGIN SELECT RAISE(ABORT, 'kept'); END"));

    StandardError errors;
    QCOMPARE(platform::RemoveChild(ids[1]), platform::ChildChange::NoRecord);
    platform::CloseRecordStore();
    QVERIFY2(errors.text().contains(QLatin1String("kept")), qPrintable(errors.text()));
    QCOMPARE(recordRows(start.recordFile(),
                        QStringLiteral("SELECT child, count(*) FROM answer GROUP BY child")),
             QStringList{QStringLiteral("2|3")});
    QCOMPARE(recordRows(start.recordFile(), QStringLiteral("SELECT count(*) FROM child")),
             QStringList{QStringLiteral("2")});
}

enum class Gesture {
    DoubleClick,
    ClickThenClickThere,
    SpaceTapped,
    HeldTooShort,
    SlidOff,
    Held,
    SpaceHeld,
    ScreenReaderPress
};

void ChildrenTest::parentStepsNeedAHold_data()
{
    QTest::addColumn<bool>("removing");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<bool>("done");
    for (const bool removing : {true, false}) {
        const char *what = removing ? "記録を消す" : "名前を変える";
        QTest::addRow("%s double-clicked", what) << removing << Gesture::DoubleClick << false;
        QTest::addRow("%s, then a click on the button to hold", what)
                << removing << Gesture::ClickThenClickThere << false;
        QTest::addRow("%s, then the space bar tapped on it", what)
                << removing << Gesture::SpaceTapped << false;
        QTest::addRow("%s, held 2.9 s", what) << removing << Gesture::HeldTooShort << false;
        QTest::addRow("%s, held 3 s sliding off halfway", what)
                << removing << Gesture::SlidOff << false;
        QTest::addRow("%s, held 3 s", what) << removing << Gesture::Held << true;
        QTest::addRow("%s, the space bar held 3 s", what) << removing << Gesture::SpaceHeld << true;
        QTest::addRow("%s, a screen reader's Press", what)
                << removing << Gesture::ScreenReaderPress << false;
    }
}

// Removing a child and renaming one wait for a button held down for 3 s, which stands clear
// of the button that asked for it: a child's clicks and taps, however quick, never get there.
void ChildrenTest::parentStepsNeedAHold()
{
    QFETCH(bool, removing);
    QFETCH(Gesture, gesture);
    QFETCH(bool, done);
    FreshStart start;
    const QList<qint32> ids = family({QStringLiteral("ゆい"), QStringLiteral("けん")});
    platform::ChooseRecordChild(ids[1]);
    recordAnswers(5, 6, QStringLiteral("r2 w2"));
    platform::CloseRecordStore();
    start.storeSetting(QStringLiteral("Child"), QStringLiteral(" 2"));
    atTheMenu();
    KukuCard &card = openCard();
    QVERIFY(openParentPage(start.clock(), card));
    ChildRow &row = childRow();
    QPushButton *asking = removing ? row.cmdRemoveChild() : row.cmdRename();
    const QPoint at = asking->mapTo(&card, asking->rect().center());
    const QRect asked = asking->geometry();

    if (gesture == Gesture::DoubleClick) {
        QTest::mouseDClick(card.windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseClick(card.windowHandle(), Qt::LeftButton, {}, at);
    } else {
        QTest::mouseClick(card.windowHandle(), Qt::LeftButton, {}, at);
    }
    HoldButton *hold = removing ? row.cmdRemoveOk() : row.cmdRenameOk();
    QVERIFY(hold->isVisible());
    QVERIFY2(!hold->geometry().intersects(asked), "the button to hold stands where the click was");
    const QPoint holdAt = hold->mapTo(&card, hold->rect().center());
    switch (gesture) {
    case Gesture::DoubleClick:
        break;
    case Gesture::ClickThenClickThere:
        QTest::mouseDClick(card.windowHandle(), Qt::LeftButton, {}, holdAt);
        break;
    case Gesture::SpaceTapped:
        hold->setFocus();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(hold, Qt::Key_Space);
        break;
    case Gesture::HeldTooShort:
        holdDown(start.clock(), hold, HoldButton::HoldMs - 100);
        break;
    case Gesture::SlidOff:
        QTest::mousePress(card.windowHandle(), Qt::LeftButton, {}, holdAt);
        start.clock().advance(HoldButton::HoldMs / 2);
        QTest::mouseMove(card.windowHandle(), holdAt + QPoint(0, 3 * hold->height()));
        start.clock().advance(HoldButton::HoldMs / 2);
        QTest::qWait(80);
        QTest::mouseRelease(card.windowHandle(), Qt::LeftButton, {}, holdAt);
        break;
    case Gesture::SpaceHeld:
        hold->setFocus();
        QTest::keyPress(hold, Qt::Key_Space);
        for (int i = 0; i < 10; ++i) {
            start.clock().advance(HoldButton::HoldMs / 10);
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                             true);
            QCoreApplication::sendEvent(hold, &repeat);
        }
        QTest::qWait(80);
        QTest::keyRelease(hold, Qt::Key_Space);
        break;
    case Gesture::ScreenReaderPress: {
        // It cannot hold: the button says how to, before and after the Press.
        hold->setFocus();
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(hold);
        QVERIFY(reader && reader->actionInterface());
        QCOMPARE(reader->role(), QAccessible::Button);
        QCOMPARE(reader->text(QAccessible::Description), HoldButton::HowToHold());
        QVERIFY(HoldButton::HowToHold().contains(QStringLiteral("スペースキーを3秒間")));
        const QString press = QAccessibleActionInterface::pressAction();
        QVERIFY(reader->actionInterface()->actionNames().contains(press));
        QSignalSpy held(hold, &HoldButton::held);
        reader->actionInterface()->doAction(press);
        // The toolkit's Press clicks a moment later; the changed description of the focused
        // button is what a screen reader reads out, and the parent sees it beside the button.
        QTRY_COMPARE(reader->text(QAccessible::Description), HoldButton::PressedNotHeld());
        QCOMPARE(QToolTip::text(), HoldButton::PressedNotHeld());
        QVERIFY(HoldButton::PressedNotHeld().contains(QStringLiteral("スペースキーを3秒間")));
        QCOMPARE(held.size(), 0);
        // Told once; the next time the button is met, it says how to hold again.
        row.cmdCancel()->setFocus();
        QCOMPARE(reader->text(QAccessible::Description), HoldButton::HowToHold());
        break;
    }
    case Gesture::Held: {
        // The bar fills as it is held.
        QTest::mousePress(card.windowHandle(), Qt::LeftButton, {}, holdAt);
        start.clock().advance(HoldButton::HoldMs / 2);
        QTest::qWait(80);
        QVERIFY2(qAbs(hold->progress() - 0.5) < 0.05,
                 qPrintable(QString::number(hold->progress())));
        start.clock().advance(HoldButton::HoldMs / 2);
        QTest::qWait(80);
        QTest::mouseRelease(card.windowHandle(), Qt::LeftButton, {}, holdAt);
        break;
    }
    }
    QCOMPARE(hold->progress(), 0.0);

    const QStringList before{QStringLiteral("1 ゆい"), QStringLiteral("2 けん")};
    if (removing) {
        QCOMPARE(spelled(platform::ReadChildren()),
                 done ? QStringList{QStringLiteral("1 ゆい")} : before);
        QCOMPARE(platform::CountChildAnswers(ids[1]), done ? 0 : 2);
    } else {
        QCOMPARE(row.txtChildName()->isVisible(), done);
        QCOMPARE(spelled(platform::ReadChildren()), before);
    }
}

// The card reads the record after every answer; a name half typed stays as it is.
void ChildrenTest::namingGoesOnWhileAChildAnswers()
{
    FreshStart start;
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    QVERIFY(openParentPage(start.clock(), card));
    ChildRow &row = childRow();
    row.cmdAddChild()->click();
    row.txtChildName()->setText(QStringLiteral("け"));

    askInTurn(drawsFor(3, 4));
    start.clock().after(1000, [] { typeAnswer(QStringLiteral("12")); });
    start.clock().after(3500, [&] { click(form.Command4()); });
    click(form.Command2());
    QCoreApplication::processEvents();
    QCOMPARE(accessibleName(card.grid()->cell(3, 4)), QStringLiteral("3×4 れんしゅうちゅう"));
    QVERIFY(row.txtChildName()->isVisible());
    QCOMPARE(row.txtChildName()->text(), QStringLiteral("け"));
}

// With brothers and sisters the main window shows who answers now, near the mascot and in
// the green the other elements leave free; one child sees no plate, named or not.
void ChildrenTest::namePlate()
{
    FreshStart start;
    Form1 &form = atTheMenu();
    QLabel *plate = form.lblChild();
    QVERIFY(plate->isHidden());
    KukuCard &card = openCard();
    QVERIFY(openParentPage(start.clock(), card));
    ChildRow &row = childRow();
    row.cmdRename()->click();
    holdDown(start.clock(), row.cmdRenameOk(), HoldButton::HoldMs);
    typeName(QStringLiteral("ゆい"));
    QVERIFY(plate->isHidden());

    row.cmdAddChild()->click();
    typeName(QStringLiteral("けん"));
    QVERIFY(plate->isVisible());
    QCOMPARE(plate->text(), QStringLiteral("ゆい の ばん"));
    QCOMPARE(accessibleName(plate), QStringLiteral("ゆい の ばん"));
    // To look at.
    form.grab().save(QCoreApplication::applicationDirPath()
                     + QStringLiteral("/children-plate.png"));

    // The child picks her brother from the menu: the plate follows at once.
    form.child(1)->trigger();
    QCOMPARE(plate->text(), QStringLiteral("けん の ばん"));
    QCOMPARE(accessibleName(plate), QStringLiteral("けん の ばん"));
    // Renamed by the parent while he answers next.
    row.cmdRename()->click();
    holdDown(start.clock(), row.cmdRenameOk(), HoldButton::HoldMs);
    typeName(QStringLiteral("ケン"));
    QCOMPARE(plate->text(), QStringLiteral("ケン の ばん"));

    // Clear of every element the window shows: the strips, the mascot, the bubble and both
    // panels at the places they take.
    const QRect at = plate->geometry();
    for (QWidget *other :
         QList<QWidget *>{form.Picture1(), form.Picture2(), form.kukupic(), form.Shape1(),
                          form.Frame1(), form.Frame2(), form.lblkukuSerif(), form.testClock()}) {
        QRect place = other->geometry();
        if (other == form.Frame2())
            place.moveTopLeft(form.Frame1()->pos());
        QVERIFY2(!at.intersects(place), qPrintable(other->objectName()));
    }
    QVERIFY(form.rect().contains(at));

    // Down to one child again: the plate goes.
    row.cmdRemoveChild()->click();
    holdDown(start.clock(), row.cmdRemoveOk(), HoldButton::HoldMs);
    QCOMPARE(platform::ReadChildren().size(), 1);
    QVERIFY(plate->isHidden());
    QVERIFY(card.isVisible());
}

// A copy that could not hand over to the one running elsewhere (another session's) keeps no
// record: its main window says so under the bubble, where the child and the parent see it,
// clear of everything else, and the card's page for the parent says nothing is kept.
void ChildrenTest::recordHeldElsewhereIsSaid()
{
    const QString connection = QStringLiteral("another copy");
    {
        FreshStart start;
        recordAnswers(3, 4, QStringLiteral("r2"));
        platform::CloseRecordStore();
        {
            QSqlDatabase held = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            held.setDatabaseName(start.recordFile());
            QVERIFY(held.open());
            QSqlQuery take(held);
            for (const char *statement :
                 {"PRAGMA locking_mode = EXCLUSIVE", "BEGIN EXCLUSIVE", "COMMIT"})
                QVERIFY2(take.exec(QLatin1String(statement)), statement);

            StandardError errors;
            Form1 &form = atTheMenu();
            QLabel *said = form.lblNoRecord();
            QVERIFY(said->isVisible());
            QCOMPARE(said->text(), QStringLiteral("こたえは きろく されないよ"));
            QCOMPARE(accessibleName(said), said->text());
            QVERIFY2(errors.text().contains(QStringLiteral("keeps no record")),
                     qPrintable(errors.text()));
            const QRect at = said->geometry();
            QVERIFY(form.rect().contains(at));
            for (QWidget *other :
                 QList<QWidget *>{form.Picture1(), form.Picture2(), form.kukupic(), form.Shape1(),
                                  form.Frame1(), form.Frame2(), form.lblkukuSerif(),
                                  form.testClock(), form.lblChild(), form.cmdCard(),
                                  form.cmdLesson(), form.lblQuestionsLeft()}) {
                QRect place = other->geometry();
                if (other == form.Frame2())
                    place.moveTopLeft(form.Frame1()->pos());
                QVERIFY2(!at.intersects(place), qPrintable(other->objectName()));
            }
            // The whole text within its place, at the size the window is drawn.
            QVERIFY(said->fontMetrics().horizontalAdvance(said->text()) <= at.width());
            form.grab().save(QCoreApplication::applicationDirPath()
                             + QStringLiteral("/norecord-main.png"));

            KukuCard &card = openCard();
            QVERIFY(openParentPage(start.clock(), card));
            QLabel *parents = card.fraParents()->lblNoRecord();
            QVERIFY(parents->isVisible());
            QVERIFY2(parents->text().contains(QStringLiteral("何も記録されません")),
                     qPrintable(parents->text()));
            card.grab().save(QCoreApplication::applicationDirPath()
                             + QStringLiteral("/norecord-card.png"));
            platform::CloseRecordStore();
        }
        QSqlDatabase::removeDatabase(connection);
    }
    // The record free again: nothing to say.
    FreshStart start;
    QVERIFY(atTheMenu().lblNoRecord()->isHidden());
}

// Damage a parent's change of the children meets is mended as an answer's is: the change
// is made in the record that takes the damaged one's place, and the parent's section says
// so. The children's page is what is lost: the new record has the first child alone.
void ChildrenTest::damagedChildrenTellTheParent()
{
    FreshStart start;
    family({QStringLiteral("ゆい"), QStringLiteral("けん")});
    platform::CloseRecordStore();
    // Enough answers that the card's read pushes the children's page out of SQLite's memory.
    fillWithAnswers(start.recordFile());
    const PagesToDamage children(start.recordFile(), {QStringLiteral("child")});
    StandardError errors;
    atTheMenu();
    KukuCard &card = openCard();
    QVERIFY(openParentPage(start.clock(), card));
    QLabel *notice = card.findChild<QLabel *>(QStringLiteral("lblRecordNotice"));
    QVERIFY(notice && notice->isHidden());
    children.strike();

    ChildRow &row = childRow();
    row.cmdAddChild()->click();
    typeName(QStringLiteral("はな"));
    QVERIFY2(row.lblChildMessage()->text().contains(QStringLiteral("「はな」をついかしました")),
             qPrintable(row.lblChildMessage()->text()));
    QCOMPARE(spelled(tovikbas::Children()),
             QStringList({QStringLiteral("1 なまえ なし"), QStringLiteral("2 はな")}));
    QVERIFY(notice->isVisible());
    QVERIFY2(notice->text().contains(QStringLiteral("20000件")), qPrintable(notice->text()));
    QCOMPARE(errors.text().count(QStringLiteral("is damaged")), 1);
    QCOMPARE(errors.text().count(QStringLiteral("not recorded")), 0);
}

QTEST_MAIN(ChildrenTest)
#include "tst_children.moc"
