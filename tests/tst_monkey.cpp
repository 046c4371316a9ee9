// Random use on the virtual clock: clicks on every element and anywhere, typed keys,
// Enter, right-click menu choices, the くくカード with its tests and practice, and close
// requests, at random moments and so at random depths of nested waits, over whole runs of
// the program from the opening to the goodbye. After every step the window is in a state a
// child could meet.
//
//   TOVIK_MONKEY_SEED=n     one run with that seed (each run prints its seed)
//   TOVIK_MONKEY_STEPS=n    steps per run
#include "testsupport.h"

#include "drill/testlimits.h"
#include "drill/children.h"
#include "drill/menuchoices.h"
#include "drill/rules/testrule.h"
#include "drill/tovikbas.h"
#include "platform/programend.h"
#include "platform/random.h"
#include "platform/record/recordstore.h"
#include "platform/virtualclock.h"
#include "windows/card/kukucard.h"
#include "windows/card/kukugrid.h"
#include "windows/card/parent/parentsection.h"
#include "windows/card/parent/parenttests.h"
#include "windows/cardkeeper.h"
#include "windows/elements/captionpanel.h"
#include "windows/elements/lineelement.h"
#include "windows/elements/shapeelement.h"
#include "windows/main/demoform.h"
#include "windows/main/form1.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include <array>
#include <random>

using namespace testsupport;
using tovikbas::ItemOfValue;
using tovikbas::LevelChoices;
using tovikbas::SpeedChoices;

namespace {

const char *const ElementNames[] = {
        "Frame1",     "Command1_0", "Command1_1", "Command1_2",   "Command1_3", "Command1_4",
        "Command1_5", "Command1_6", "Command1_7", "Command1_8",   "Command2",   "Frame2",
        "Command3",   "Command4",   "Text1",      "Shape1",       "Shape2",     "Picture1",
        "lblkuku1",   "Picture2",   "lblkuku2",   "lblkukuSerif", "kuku_0",     "kuku_1",
        "kuku_2",     "kuku_3",     "kukupic",    "Line2",        "Line3",      "Line4",
        "Line5",      "Line1_0",    "Line1_1",    "Label1_0",     "Label1_1",   "Label2"};

// What a child may type: digits of both widths, signs, letters, blanks, and '\b' for the
// backspace key.
const QString Typeable = QStringLiteral("0123456789012345678９１２３０ +-.eE&Hhd a\b\b\t");

bool shown(const QWidget *widget)
{
    return widget && widget->windowHandle() && widget->isVisible();
}

// The parent's section as a child finds it: its buttons and boxes clicked, often twice in a
// row, clicks beside them, and keys.
void pokeParentSection(KukuCard &card, std::mt19937 &random)
{
    auto below = [&random](int n) { return int(random() % quint32(n)); };
    // The print or save dialog a click opened is closed again, as with Escape.
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        dialog->reject();
        return;
    }
    QWidget *section = card.fraParents();
    static const char *const names[] = {
            "cmdRename",   "cmdAddChild", "cmdRemoveChild", "cmdNameOk",     "cmdRenameOk",
            "cmdRemoveOk", "cmdCancel",   "txtChildName",   "cmdParentView", "cmdChangeLimits",
            "spnLimit_0",  "spnLimit_1",  "spnLimit_2",     "spnLimit_3"};
    // Keys only while the keyboard is in the section: Tab leads on to the practice's button.
    QWidget *target = card.focusWidget();
    const bool typing = target && section->isAncestorOf(target);
    const int kind = typing ? below(10) : below(6);
    if (kind < 6) {
        auto *element =
                section->findChild<QWidget *>(QLatin1String(names[below(int(std::size(names)))]));
        QPoint at(below(section->width()), below(section->height()));
        if (element && element->isVisible())
            at = element->mapTo(section, element->rect().center());
        at = section->mapTo(&card, at);
        if (below(100) < 30)
            QTest::mouseDClick(card.windowHandle(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(card.windowHandle(), Qt::LeftButton, {}, at);
        return;
    }
    static const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Space,   Qt::Key_Up, Qt::Key_Down,
                                   Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_9,  Qt::Key_Escape};
    if (kind < 8)
        typeInto(target, QString(Typeable.at(below(int(Typeable.size())))));
    else
        QTest::keyClick(target, keys[below(int(std::size(keys)))]);
}

class Monkey
{
public:
    Monkey(quint32 seed, int steps, platform::VirtualClock &clock)
        : m_random(seed), m_steps(steps), m_clock(clock)
    { }

    // A fresh chain of input for a new run of the program; the old chain's last action,
    // if it still waits in the clock, no longer acts.
    void startRun()
    {
        ++m_generation;
        schedule();
    }

    // What only a parent may change: the children and their names, the tests' limits.
    void keepParentsChoices(const QList<platform::ChildRecord> &family)
    {
        for (const platform::ChildRecord &child : family)
            m_family << QStringLiteral("%1 %2").arg(child.id).arg(tovikbas::ShownName(child));
        for (int kind = 0; kind < 4; ++kind)
            m_limits[size_t(kind)] = tovikbas::LimitSeconds(tovikbas::TestKind(kind));
    }

    bool done() const { return m_step >= m_steps || !m_failure.isEmpty(); }
    QString failure() const { return m_failure; }
    int steps() const { return m_step; }
    int deepest() const { return m_deepest; }
    int closes() const { return m_closes; }
    // Where the steps landed, to see that the session went everywhere.
    QString reached() const
    {
        return QStringLiteral("%1 steps in a presentation, %2 in a challenge (%3 of them in "
                              "a timed test), %4 settings chosen, %5 uses of the card, %6 of "
                              "them in the parent's section")
                .arg(m_inPresentation)
                .arg(m_inChallenge)
                .arg(m_inTest)
                .arg(m_choices)
                .arg(m_cardUses)
                .arg(m_parentUses);
    }

    // What must hold between any two steps.
    void checkState(const char *when)
    {
        if (!m_failure.isEmpty() || !tovikbas::form1Loaded())
            return;
        const Form1 &form = tovikbas::form1();
        const auto &state = tovikbas::state();
        if (!form.Frame1()->isHidden() && !form.Frame2()->isHidden())
            fail(when, QStringLiteral("Frame1 and Frame2 are both visible"));
        const bool open = bubbleOpen(form);
        if (!open && (pose(form) != 0 || !serif(form).isEmpty()))
            fail(when,
                 QStringLiteral("closed bubble with pose %1 and caption '%2'")
                         .arg(pose(form))
                         .arg(serif(form)));
        if (open && pose(form) < 0)
            fail(when, QStringLiteral("open bubble without one of the four poses"));
        if (open == form.Line2()->isHidden() || open == form.Line3()->isHidden()
            || open == form.lblkukuSerif()->isHidden())
            fail(when, QStringLiteral("bubble half open"));
        if (state.AnkiSpeed != 4 && state.AnkiSpeed != 6 && state.AnkiSpeed != 8)
            fail(when, QStringLiteral("speed %1").arg(state.AnkiSpeed));
        if (state.AnkiLevel != 3 && state.AnkiLevel != 6 && state.AnkiLevel != 9)
            fail(when, QStringLiteral("level %1").arg(state.AnkiLevel));
        if (checkedItems(&Form1::spd) != QList<int>{ItemOfValue(SpeedChoices, state.AnkiSpeed)})
            fail(when,
                 QStringLiteral("speed marks %1 for speed %2")
                         .arg(toText(checkedItems(&Form1::spd)))
                         .arg(state.AnkiSpeed));
        if (checkedItems(&Form1::lvl) != QList<int>{ItemOfValue(LevelChoices, state.AnkiLevel)})
            fail(when,
                 QStringLiteral("level marks %1 for level %2")
                         .arg(toText(checkedItems(&Form1::lvl)))
                         .arg(state.AnkiLevel));
        if (form.Text1()->text().size() > 3)
            fail(when, QStringLiteral("answer box holds '%1'").arg(form.Text1()->text()));
        // A child may add a brother, never take one away or rename one.
        QStringList family;
        for (const platform::ChildRecord &child : tovikbas::Children())
            family << QStringLiteral("%1 %2").arg(child.id).arg(tovikbas::ShownName(child));
        for (const QString &child : std::as_const(m_family)) {
            if (!family.contains(child))
                fail(when, QStringLiteral("child '%1' gone: %2").arg(child, family.join(u',')));
        }
        for (int kind = 0; kind < 4; ++kind) {
            const int limit = tovikbas::LimitSeconds(tovikbas::TestKind(kind));
            if (limit != m_limits[size_t(kind)])
                fail(when, QStringLiteral("limit %1 changed to %2 s").arg(kind).arg(limit));
        }
    }

private:
    static QString toText(const QList<int> &items)
    {
        QStringList texts;
        for (int i : items)
            texts << QString::number(i);
        return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
    }

    void fail(const char *when, const QString &what)
    {
        if (m_failure.isEmpty()) {
            m_failure = QStringLiteral("step %1 (%2, %3 ms, depth %4): %5")
                                .arg(m_step)
                                .arg(QLatin1String(when))
                                .arg(m_clock.nowMs())
                                .arg(m_depth)
                                .arg(what);
        }
    }

    int below(int n) { return int(m_random() % quint32(n)); }
    bool chance(int percent) { return below(100) < percent; }

    // Bursts of quick input, ordinary pauses, and long waits that let drills run on.
    qint64 pause()
    {
        const int kind = below(10);
        if (kind < 4)
            return below(120);
        if (kind < 8)
            return 120 + below(1500);
        return 1500 + below(9000);
    }

    void schedule()
    {
        const int generation = m_generation;
        m_clock.after(pause(), [this, generation] { act(generation); });
    }

    // The window input goes to: the main window once it is up, the opening before.
    QWidget *window() const
    {
        if (tovikbas::form1Loaded() && shown(&tovikbas::form1()))
            return &tovikbas::form1();
        if (tovikbas::demoformLoaded() && shown(&tovikbas::demoform()))
            return &tovikbas::demoform();
        return nullptr;
    }

    // Keys go where the window system sends them: an open menu, else the focused element.
    QWidget *keyTarget() const
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup;
        QWidget *top = window();
        if (top && top->focusWidget())
            return top->focusWidget();
        return top;
    }

    void act(int generation)
    {
        if (generation != m_generation)
            return;
        checkState("before");
        if (!m_failure.isEmpty()) {
            platform::EndProgram();
        }
        if (m_step >= m_steps) {
            // The end of the session: close as soon as the main window is there.
            if (tovikbas::form1Loaded() && window() == &tovikbas::form1())
                requestClose();
            else
                schedule();
            return;
        }
        ++m_step;
        noteWhereWeAre();
        // The next input is due whatever this one starts; it runs inside its waits.
        schedule();
        ++m_depth;
        m_deepest = std::max(m_deepest, m_depth);
        const auto leave = qScopeGuard([this] { --m_depth; });
        input();
        checkState("after");
    }

    void noteWhereWeAre()
    {
        if (!tovikbas::form1Loaded())
            return;
        const Form1 &form = tovikbas::form1();
        if (!form.Frame2()->isHidden()) {
            ++m_inChallenge;
            const auto *clock = form.findChild<QWidget *>(QStringLiteral("TestClock"));
            if (clock && !clock->isHidden())
                ++m_inTest;
        } else if (form.Frame1()->isHidden() && !form.lblkuku2()->text().isEmpty())
            ++m_inPresentation;
    }

    void input()
    {
        QWidget *top = window();
        if (!top)
            return;
        const int kind = below(100);
        if (kind < 30)
            clickElement(top);
        else if (kind < 38)
            clickAnywhere(top);
        else if (kind < 52)
            type();
        else if (kind < 62)
            pressEnter();
        else if (kind < 76)
            useMenu(top);
        else if (kind < 84)
            pressOtherKey();
        else if (kind < 85 || (kind < 86 && chance(20)))
            requestClose();
        else if (kind < 93)
            useCard(top);
        // Otherwise the child just watches.
    }

    Qt::MouseButton button()
    {
        const int kind = below(10);
        return kind < 7 ? Qt::LeftButton : kind < 9 ? Qt::RightButton : Qt::MiddleButton;
    }

    void clickAt(QWidget *top, const QPoint &at, Qt::MouseButton which)
    {
        if (chance(5))
            QTest::mouseDClick(top->windowHandle(), which, {}, at);
        else
            QTest::mouseClick(top->windowHandle(), which, {}, at);
    }

    void clickElement(QWidget *top)
    {
        const char *name = ElementNames[below(int(std::size(ElementNames)))];
        auto *element = top->findChild<QWidget *>(QLatin1String(name));
        if (!element) {
            clickAnywhere(top);
            return;
        }
        const QPoint at = element->mapTo(top, element->rect().center());
        // The mascot's spare pictures lie below the window's edge, out of a child's reach.
        if (!top->rect().contains(at)) {
            clickAnywhere(top);
            return;
        }
        clickAt(top, at, button());
    }

    void clickAnywhere(QWidget *top)
    {
        clickAt(top, QPoint(below(top->width()), below(top->height())), button());
    }

    void type()
    {
        const int count = 1 + below(4);
        for (int i = 0; i < count; ++i) {
            QWidget *target = keyTarget();
            if (!target)
                return;
            typeInto(target, QString(Typeable.at(below(int(Typeable.size())))));
        }
    }

    void pressEnter()
    {
        if (QWidget *target = keyTarget()) {
            static const Qt::KeyboardModifiers modifiers[] = {
                    Qt::NoModifier,    Qt::NoModifier,      Qt::NoModifier,
                    Qt::ShiftModifier, Qt::ControlModifier, Qt::KeypadModifier};
            const Qt::Key key = chance(70) ? Qt::Key_Return : Qt::Key_Enter;
            QTest::keyClick(target, key, modifiers[below(int(std::size(modifiers)))]);
        }
    }

    void pressOtherKey()
    {
        static const Qt::Key keys[] = {
                Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Space,  Qt::Key_Escape, Qt::Key_Up,
                Qt::Key_Down, Qt::Key_Left,    Qt::Key_Right,  Qt::Key_Shift,  Qt::Key_Control,
                Qt::Key_Alt,  Qt::Key_F1,      Qt::Key_Delete, Qt::Key_Home,   Qt::Key_A};
        static const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::NoModifier,
                                                          Qt::ShiftModifier, Qt::ControlModifier,
                                                          Qt::AltModifier};
        if (QWidget *target = keyTarget()) {
            QTest::keyClick(target, keys[below(int(std::size(keys)))],
                            modifiers[below(int(std::size(modifiers)))]);
        }
    }

    // A right-click, then the arrow keys a child might press in the menu: mostly a whole
    // choice, sometimes a wandering one, Escape, or nothing at all.
    void useMenu(QWidget *top)
    {
        clickAt(top, QPoint(below(top->width()), below(top->height())), Qt::RightButton);
        if (!QApplication::activePopupWidget())
            return;
        QList<Qt::Key> keys;
        const int kind = below(10);
        if (kind < 6) {
            const int group = below(2);
            const int item = below(3);
            keys << Qt::Key_Down;
            if (group == 1)
                keys << Qt::Key_Down;
            keys << Qt::Key_Right;
            for (int i = 0; i < item; ++i)
                keys << Qt::Key_Down;
            keys << Qt::Key_Return;
        } else if (kind < 8) {
            static const Qt::Key wander[] = {Qt::Key_Down, Qt::Key_Up,     Qt::Key_Right,
                                             Qt::Key_Left, Qt::Key_Return, Qt::Key_Escape};
            for (int i = below(7); i >= 0; --i)
                keys << wander[below(int(std::size(wander)))];
        } else if (kind < 9) {
            keys << Qt::Key_Escape;
        }
        const auto before = std::pair(tovikbas::state().AnkiSpeed, tovikbas::state().AnkiLevel);
        for (Qt::Key key : keys) {
            QWidget *popup = QApplication::activePopupWidget();
            if (!popup)
                break;
            QTest::keyClick(popup, key);
        }
        if (std::pair(tovikbas::state().AnkiSpeed, tovikbas::state().AnkiLevel) != before)
            ++m_choices;
    }

    // The card beside the drills: opened from the menu's last item, then a row's test
    // chosen from its name, the practice, くく めいじん, the parent's view of the tests, or
    // the card closed again. What the card starts runs in the main window, where the keys
    // go on arriving.
    void useCard(QWidget *top)
    {
        // Asking for the main window would make it: only once it is up.
        if (!tovikbas::form1Loaded() || top != &tovikbas::form1())
            return;
        ++m_cardUses;
        KukuCard *card = CardKeeper::cardOf(tovikbas::form1());
        if (!card || !shown(card)) {
            clickAt(top, QPoint(below(top->width()), below(top->height())), Qt::RightButton);
            if (QWidget *popup = QApplication::activePopupWidget()) {
                QTest::keyClick(popup, Qt::Key_Up);
                QTest::keyClick(popup, Qt::Key_Return);
            }
            return;
        }
        if (chance(50)) {
            useParentSection(card);
            return;
        }
        const int kind = below(10);
        if (kind < 5) {
            QWidget *label = card->grid()->rowLabel(qint16(1 + below(9)));
            QTest::mouseClick(label, Qt::LeftButton);
            if (QApplication::activePopupWidget() != card->mnuTests())
                return;
            for (int i = below(4); i > 0; --i)
                QTest::keyClick(card->mnuTests(), Qt::Key_Down);
            QTest::keyClick(card->mnuTests(), chance(85) ? Qt::Key_Return : Qt::Key_Escape);
        } else if (kind < 7) {
            QTest::mouseClick(card->cmdPractise(), Qt::LeftButton);
        } else if (kind < 8) {
            QTest::mouseClick(card->cmdMeijin(), Qt::LeftButton);
        } else if (kind < 9) {
            QTest::mouseClick(card->cmdParentView(), Qt::LeftButton);
        } else {
            card->windowHandle()->close();
        }
    }

    void useParentSection(KukuCard *card)
    {
        ++m_parentUses;
        pokeParentSection(*card, m_random);
    }

    void requestClose()
    {
        QWidget *top = window();
        if (!top)
            return;
        if (tovikbas::form1Loaded() && top == &tovikbas::form1())
            ++m_closes;
        top->windowHandle()->close();
    }

    std::mt19937 m_random;
    int m_steps;
    platform::VirtualClock &m_clock;
    int m_generation = 0;
    int m_step = 0;
    int m_depth = 0;
    int m_deepest = 0;
    int m_closes = 0;
    int m_inPresentation = 0;
    int m_inChallenge = 0;
    int m_inTest = 0;
    int m_choices = 0;
    int m_cardUses = 0;
    int m_parentUses = 0;
    QStringList m_family;
    std::array<int, 4> m_limits{};
    QString m_failure;
};

// The scripted session's keys: to the open menu or the focused element.
void keys(const QList<Qt::Key> &pressed)
{
    for (Qt::Key key : pressed) {
        QWidget *popup = QApplication::activePopupWidget();
        QWidget *target = popup ? popup : tovikbas::form1().focusWidget();
        QTest::keyClick(target ? target : &tovikbas::form1(), key);
    }
}

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

class MonkeyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomUse_data();
    void randomUse();
    void parentSectionUnderRandomUse_data();
    void parentSectionUnderRandomUse();
    void scriptedSession();
};

void MonkeyTest::initTestCase()
{
    // As in the program: only the goodbye ends it, never a window that happens to close.
    QApplication::setQuitOnLastWindowClosed(false);
    ignorePopupGrabWarnings();
}

void MonkeyTest::randomUse_data()
{
    QTest::addColumn<quint32>("seed");
    bool given = false;
    const int seed = qEnvironmentVariableIntValue("TOVIK_MONKEY_SEED", &given);
    if (given) {
        QTest::addRow("seed %d", seed) << quint32(seed);
        return;
    }
    for (quint32 s : {1u, 2u, 3u})
        QTest::addRow("seed %u", s) << s;
}

void MonkeyTest::randomUse()
{
    QFETCH(quint32, seed);
    const int steps = environmentNumber("TOVIK_MONKEY_STEPS", 1500);
    qInfo("monkey: seed %u, %d steps (TOVIK_MONKEY_SEED=%u repeats it)", seed, steps, seed);

    FreshStart start;
    platform::VirtualClock &clock = start.clock();
    clock.setHorizonMs(1000LL * 1000 * 1000);
    std::mt19937 drawn(seed ^ 0x9e3779b9u);
    platform::SetRandomSource([&drawn] { return float(drawn() >> 8) * (1.0f / 16777216.0f); });

    // Two children, so that 記録を消す shows.
    const qint32 first = platform::ChooseRecordChild(0);
    QCOMPARE(platform::RenameChild(first, QStringLiteral("ゆい")), platform::ChildChange::Done);
    QCOMPARE(platform::AddChild(QStringLiteral("けん")), platform::ChildChange::Done);
    const QList<platform::ChildRecord> family = platform::ReadChildren();
    platform::CloseRecordStore();

    Monkey monkey(seed, steps, clock);
    monkey.keepParentsChoices(family);
    int runs = 0;
    while (!monkey.done()) {
        monkey.startRun();
        bool hung = false;
        const bool ended = runUntilEnd([&] {
            tovikbas::Main();
            // Idle at the menu: time passes and the input keeps coming.
            const qint64 giveUp = clock.nowMs() + 24LL * 3600 * 1000;
            while (clock.nowMs() < giveUp)
                clock.advance(1000);
            hung = true;
        });
        QVERIFY2(monkey.failure().isEmpty(), qPrintable(monkey.failure()));
        QVERIFY2(ended && !hung, "the program never ended");
        QVERIFY2(!clock.stalled(), "the program waited for input that could never come");
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY2(window->isHidden(), qPrintable(window->objectName() + " shown after the end"));
        QStringList kept;
        for (const platform::ChildRecord &child : platform::ReadChildren())
            kept << child.name;
        QVERIFY2(kept.mid(0, 2) == QStringList({QStringLiteral("ゆい"), QStringLiteral("けん")}),
                 qPrintable(kept.join(u',')));
        ++runs;
        tovikbas::Unload();
        platform::ResetProgramEnd();
    }
    qInfo("monkey: %d steps in %d runs, %d close requests, nested %d deep, %lld virtual s; %s",
          monkey.steps(), runs, monkey.closes(), monkey.deepest(), clock.nowMs() / 1000,
          qPrintable(monkey.reached()));
}

void MonkeyTest::parentSectionUnderRandomUse_data()
{
    randomUse_data();
}

// Thousands of a child's clicks, double clicks and keys on the parent's section, in both of
// its views, once a parent has opened its page and left it to her, with time passing between them:
// a brother may be added, but no child is ever removed or renamed and no limit changes.
void MonkeyTest::parentSectionUnderRandomUse()
{
    QFETCH(quint32, seed);
    const int steps = 2 * environmentNumber("TOVIK_MONKEY_STEPS", 1500);
    FreshStart start;
    const qint32 first = platform::ChooseRecordChild(0);
    QCOMPARE(platform::RenameChild(first, QStringLiteral("ゆい")), platform::ChildChange::Done);
    QCOMPARE(platform::AddChild(QStringLiteral("けん")), platform::ChildChange::Done);
    const QList<platform::ChildRecord> family = platform::ReadChildren();
    platform::CloseRecordStore();
    std::array<int, 4> limits{};
    for (int kind = 0; kind < 4; ++kind)
        limits[size_t(kind)] = tovikbas::LimitSeconds(tovikbas::TestKind(kind));
    auto spelled = [](const QList<platform::ChildRecord> &children) {
        QStringList seen;
        for (const platform::ChildRecord &child : children)
            seen << QStringLiteral("%1 %2").arg(child.id).arg(tovikbas::ShownName(child));
        return seen;
    };
    const QStringList kept = spelled(family);

    atTheMenu();
    std::mt19937 random(seed);
    int added = 0;
    int views = 0;
    for (int step = 0; step < steps; ++step) {
        KukuCard *shown = CardKeeper::cardOf(tovikbas::form1());
        KukuCard &card = shown && shown->isVisible() ? *shown : openCard();
        // Escape or a closed card leaves the parent's page: the parent opens it again.
        if (!card.parentPageShown())
            QVERIFY(openParentPage(start.clock(), card));
        const bool tests = !card.parentTests()->isHidden();
        pokeParentSection(card, random);
        views += tests != !card.parentTests()->isHidden();
        start.clock().advance(random() % 4 == 0 ? qint64(random() % 4000) : 0);
        const QStringList now = spelled(tovikbas::Children());
        QVERIFY2(now.mid(0, kept.size()) == kept,
                 qPrintable(QStringLiteral("step %1: %2").arg(step).arg(now.join(u','))));
        added = int(now.size() - kept.size());
        for (int kind = 0; kind < 4; ++kind)
            QVERIFY2(tovikbas::LimitSeconds(tovikbas::TestKind(kind)) == limits[size_t(kind)],
                     qPrintable(QStringLiteral("step %1: limit %2").arg(step).arg(kind)));
    }
    QCOMPARE(spelled(platform::ReadChildren()).mid(0, kept.size()), kept);
    qInfo("monkey: %d steps on the parent's section, %d switches of its view, %d children added",
          steps, views, added);
}

// One whole visit, start to goodbye, the way tests/valgrind/run.sh runs it under memcheck:
// レベル1, the 1-table, a right and a wrong answer, the end of the challenge, ゆっくり, close.
void MonkeyTest::scriptedSession()
{
    FreshStart start;
    platform::VirtualClock &clock = start.clock();
    platform::SetRandomSource([] { return 0.5f; });
    QStringList said;
    bool wrong = false;
    qint64 presented = 0;
    std::function<void()> answer;

    const bool ended = runUntilEnd([&] {
        tovikbas::Main();
        Form1 &form = tovikbas::form1();
        click(form.Picture1()->parentWidget(), Qt::RightButton);
        keys({Qt::Key_Down, Qt::Key_Right, Qt::Key_Return});
        const qint64 before = clock.nowMs();
        click(form.Command1(0));
        presented = clock.nowMs() - before;

        // The challenge waits for answers inside the click that starts it.
        answer = [&] {
            const auto question = questionShown();
            if (!question) {
                clock.after(100, answer);
                return;
            }
            const int product = question->a * question->b;
            said << serif(form);
            QTest::keyClicks(form.Text1(), QString::number(wrong ? product + 1 : product));
            QTest::keyClick(form.Text1(), Qt::Key_Return);
            if (!wrong) {
                wrong = true;
                clock.after(100, answer);
            } else {
                clock.after(4000, [&form] { click(form.Command4()); });
            }
        };
        clock.after(100, answer);
        click(form.Command2());

        click(form.Picture1()->parentWidget(), Qt::RightButton);
        keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down,
              Qt::Key_Return});
        requestClose();
        // The end stops at the close handler's edge; the next wait passes it on.
        platform::Pump();
    });
    QVERIFY(ended);
    QVERIFY(!clock.stalled());
    // Announcement, nine rows at speed 6 and the closing question.
    QVERIFY2(presented > 30000, qPrintable(QString::number(presented)));
    QCOMPARE(said.size(), 2);
    QCOMPARE(start.storedSetting(QStringLiteral("AnkiLevel")), QStringLiteral(" 3"));
    QCOMPARE(start.storedSetting(QStringLiteral("AnkiSpeed")), QStringLiteral(" 8"));
}

QTEST_MAIN(MonkeyTest)
#include "tst_monkey.moc"
