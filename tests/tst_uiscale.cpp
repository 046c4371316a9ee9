// おおきさ: both windows drawn larger as a whole, the layout kept, the pictures sharp, never
// larger than the screen's room, and the choice kept for the next start.
#include "testsupport.h"

#include "drill/tovikbas.h"
#include "platform/screenplacement.h"
#include "platform/twips.h"
#include "platform/virtualclock.h"
#include "windows/card/kukucard.h"
#include "windows/card/kukugrid.h"
#include "windows/card/parent/parentpage.h"
#include "windows/elements/captionpanel.h"
#include "windows/elements/holdbutton.h"
#include "windows/elements/lineelement.h"
#include "windows/elements/shapeelement.h"
#include "windows/elements/svgpictures.h"
#include "windows/elements/uiscale.h"
#include "windows/main/demoform.h"
#include "windows/main/form1.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

using namespace testsupport;
using platform::TwipsToPixels;

namespace {

// Room for every size of both windows.
const QRect BigScreen(0, 0, 2560, 1600);
const QSize MainBase(609, 385);

// A screen of the test's size for as long as it lives.
struct Screen
{
    explicit Screen(const QRect &area) { platform::SetAvailableArea(area); }
    ~Screen() { platform::SetAvailableArea(QRect()); }
};

void chooseScale(int item)
{
    tovikbas::form1().scale(item)->trigger();
}

// Each edge of a layout rectangle in twips, at the factor, within a pixel of where it is.
bool nearTwips(const QRect &seen, int left, int top, int width, int height, qreal factor)
{
    const qreal pixel = factor / platform::TwipsPerPixel;
    const QRectF exact(left * pixel, top * pixel, width * pixel, height * pixel);
    return qAbs(seen.left() - exact.left()) <= 1 && qAbs(seen.top() - exact.top()) <= 1
            && qAbs(seen.x() + seen.width() - exact.right()) <= 1
            && qAbs(seen.y() + seen.height() - exact.bottom()) <= 1;
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where a developer wants to look at the windows: TOVIK_SCREENSHOTS names a folder.
void keepScreenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("TOVIK_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

class UiScaleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void menuItems();
    void windowSizes_data();
    void windowSizes();
    void elementsAndFonts_data();
    void elementsAndFonts();
    void picturesDrawnAtTheSize();
    void storedForTheNextStart_data();
    void storedForTheNextStart();
    void screenTooSmall_data();
    void screenTooSmall();
    void windowGrowsPastTheRoom();
    void presentationAtDouble();
    void changedDuringPresentation();
    void changedDuringChallenge();
    void openingFromTheStoredSize();
    void menusAndTipsGrow_data();
    void menusAndTipsGrow();
};

void UiScaleTest::initTestCase()
{
    ignorePopupGrabWarnings();
}

void UiScaleTest::cleanup()
{
    platform::SetAvailableArea(QRect());
}

void UiScaleTest::menuItems()
{
    FreshStart start;
    Screen screen(BigScreen);
    Form1 &form = atTheMenu();
    const QList<QAction *> items = form.Pmenu()->actions();
    const qsizetype at = items.indexOf(form.mnuScale()->menuAction());
    // After the settings, with だれが やる？, きょうの くく and くくカード the last for the
    // keyboard.
    const auto *voices = form.findChild<QMenu *>(QStringLiteral("mnuVoice"));
    QCOMPARE(at, items.indexOf(voices->menuAction()) + 1);
    QCOMPARE(items.indexOf(form.mnuChild()->menuAction()), at + 1);
    QCOMPARE(items.indexOf(form.mnuLesson()), at + 2);
    QCOMPARE(items.indexOf(form.mnuCard()), at + 3);
    QCOMPARE(form.mnuScale()->title(), QStringLiteral("おおきさ"));
    QVERIFY(form.mnuScale()->menuAction()->isVisible());
    const QStringList sizes = {"ふつう", "おおきい", "とても おおきい"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(form.mnuScale()->actions().at(i), form.scale(i));
        QCOMPARE(form.scale(i)->text(), sizes[i]);
        QVERIFY(form.scale(i)->isCheckable());
        QVERIFY(form.scale(i)->isEnabled());
    }
    // The usual size until another is chosen.
    QCOMPARE(checkedItems(&Form1::scale), QList<int>{0});
    QCOMPARE(form.size(), MainBase);
}

void UiScaleTest::windowSizes_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<QSize>("mainSize");
    QTest::newRow("ふつう") << 0 << 1.0 << MainBase;
    QTest::newRow("おおきい") << 1 << 1.5 << QSize(914, 578);
    QTest::newRow("とても おおきい") << 2 << 2.0 << QSize(1218, 770);
}

void UiScaleTest::windowSizes()
{
    QFETCH(int, item);
    QFETCH(qreal, factor);
    QFETCH(QSize, mainSize);
    FreshStart start;
    Screen screen(BigScreen);
    Form1 &form = atTheMenu();
    const QSize cardBase = openCard().size();
    // Chosen with the card open: both change at once.
    chooseScale(item);
    QCOMPARE(form.size(), mainSize);
    QCOMPARE(form.minimumSize(), form.maximumSize());
    KukuCard &card = openCard();
    QCOMPARE(card.size(), uiscale::Scaled(QRect(QPoint(), cardBase), factor).size());
    QCOMPARE(uiscale::Factor(&card), factor);
    // Its elements of a fixed size too.
    QCOMPARE(card.grid()->size(),
             uiscale::Scaled(QRect(QPoint(), KukuGrid::sizeFor()), factor).size());
    QCOMPARE(checkedItems(&Form1::scale), QList<int>{item});
    QCOMPARE(int(tovikbas::state().UiScale), item + 1);
    keepScreenshot(&form, QStringLiteral("main-%1").arg(item));
    keepScreenshot(&card, QStringLiteral("card-%1").arg(item));

    // And back: the layout is as it was, to the pixel.
    chooseScale(0);
    QCOMPARE(form.size(), MainBase);
    QCOMPARE(card.size(), cardBase);
    QCOMPARE(form.Frame1()->geometry(), platform::TwipsRect(5760, 2640, 3015, 3015));
    QCOMPARE(form.Command1(8)->geometry(), platform::TwipsRect(2040, 1560, 855, 375));
}

void UiScaleTest::elementsAndFonts_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<qreal>("factor");
    QTest::newRow("おおきい") << 1 << 1.5;
    QTest::newRow("とても おおきい") << 2 << 2.0;
}

void UiScaleTest::elementsAndFonts()
{
    QFETCH(int, item);
    QFETCH(qreal, factor);
    FreshStart start;
    Screen screen(BigScreen);
    Form1 &form = atTheMenu();
    chooseScale(item);

    struct Element
    {
        QWidget *widget;
        int left, top, width, height;
    };
    const Element elements[] = {
            {form.Frame1(), 5760, 2640, 3015, 3015},       {form.Frame2(), 4320, 3600, 3015, 3015},
            {form.Command1(4), 1080, 1080, 855, 375},      {form.Command2(), 120, 2400, 2655, 375},
            {form.Text1(), 1320, 720, 1335, 615},          {form.Command3(), 1200, 1560, 1575, 615},
            {form.Picture1(), 240, 240, 8655, 975},        {form.lblkuku2(), 0, 0, 8655, 855},
            {form.lblkukuSerif(), 2280, 3720, 3135, 1335}, {form.kukupic(), 120, 3000, 1800, 2700},
            {form.Shape1(), 2160, 3480, 3375, 1695},       {form.Shape2(), 840, 120, 2055, 2055},
    };
    for (const Element &e : elements) {
        QVERIFY2(nearTwips(e.widget->geometry(), e.left, e.top, e.width, e.height, factor),
                 qPrintable(e.widget->objectName() + QLatin1Char(' ')
                            + describe(e.widget->geometry())));
    }
    // A line keeps its end points in the layout and is drawn over the scaled box.
    const auto *line = form.findChild<LineElement *>(QStringLiteral("Line1_0"));
    QCOMPARE(line->line(), QLine(0, 136, 200, 136));
    QCOMPARE(line->geometry(), uiscale::Scaled(QRect(-1, 135, 203, 3), factor));

    struct Lettering
    {
        QWidget *widget;
        qreal points;
    };
    const Lettering fonts[] = {{form.lblkuku1(), 48},        {form.Text1(), 27.75},
                               {form.lblkukuSerif(), 14.25}, {form.Command1(0), 9},
                               {form.Command3(), 9.75},      {form.Frame2(), 9}};
    for (const Lettering &f : fonts) {
        QCOMPARE(f.widget->font().pixelSize(), qRound(qRound(f.points * 96 / 72) * factor));
    }
    keepScreenshot(&form, QStringLiteral("main-frame2-%1").arg(item));
}

void UiScaleTest::picturesDrawnAtTheSize()
{
    FreshStart start;
    Screen screen(BigScreen);
    Form1 &form = atTheMenu();
    chooseScale(2);
    // The mascot drawn from her drawing at the new size, not her small picture stretched.
    const QPixmap shown = form.kukupic()->pixmap();
    QCOMPARE(shown.deviceIndependentSize().toSize(), QSize(240, 360));
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             pictures::Render(QStringLiteral(":/pictures/kuku0.svg"), QSize(240, 360))
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QCOMPARE(form.kuku(3)->pixmap().deviceIndependentSize().toSize(), QSize(240, 360));

    // Another pose shown at this size is the pose's drawing too; and back at the base size.
    tovikbas::SpeakHold(QStringLiteral("ね"), 2);
    QCOMPARE(form.kukupic()->pixmap().toImage(), form.kuku(2)->pixmap().toImage());
    QCOMPARE(form.kukupic()->size(), QSize(240, 360));
    chooseScale(0);
    QCOMPARE(form.kukupic()->size(), QSize(120, 180));
    QCOMPARE(form.kukupic()->pixmap().toImage(), form.kuku(2)->pixmap().toImage());
    QCOMPARE(form.kukupic()->pixmap().deviceIndependentSize().toSize(), QSize(120, 180));
}

void UiScaleTest::storedForTheNextStart_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QSize>("mainSize");
    QTest::addColumn<int>("checked");
    QTest::newRow("nothing stored") << QString() << MainBase << 0;
    QTest::newRow("ふつう") << QStringLiteral(" 1") << MainBase << 0;
    QTest::newRow("おおきい") << QStringLiteral(" 2") << QSize(914, 578) << 1;
    QTest::newRow("とても おおきい") << QStringLiteral(" 3") << QSize(1218, 770) << 2;
    QTest::newRow("written by hand") << QStringLiteral("3") << QSize(1218, 770) << 2;
    QTest::newRow("no such size") << QStringLiteral(" 4") << MainBase << 0;
    QTest::newRow("not a number") << QStringLiteral("big") << MainBase << 0;
    QTest::newRow("negative") << QStringLiteral("-2") << MainBase << 0;
}

void UiScaleTest::storedForTheNextStart()
{
    QFETCH(QString, stored);
    QFETCH(QSize, mainSize);
    QFETCH(int, checked);
    FreshStart start;
    Screen screen(BigScreen);
    if (!stored.isNull())
        start.storeSetting(QStringLiteral("UiScale"), stored);
    Form1 &form = atTheMenu();
    QCOMPARE(form.size(), mainSize);
    QCOMPARE(checkedItems(&Form1::scale), QList<int>{checked});

    // Chosen, stored with the other settings, and taken at the next start.
    chooseScale(1);
    tovikbas::StoreSettings();
    QCOMPARE(start.storedSetting(QStringLiteral("UiScale")), QStringLiteral(" 2"));
    tovikbas::Unload();
    QCOMPARE(uiscale::Chosen(), 1.0);
    Form1 &again = atTheMenu();
    QCOMPARE(again.size(), QSize(914, 578));
    QCOMPARE(checkedItems(&Form1::scale), QList<int>{1});
}

void UiScaleTest::screenTooSmall_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<qreal>("mainFactor");
    QTest::addColumn<qreal>("cardFactor");
    QTest::addColumn<QList<bool>>("offered");
    QTest::addColumn<int>("inUse");
    QTest::newRow("room for all") << BigScreen << 2 << 2.0 << 2.0 << QList<bool>{true, true, true}
                                  << 2;
    QTest::newRow("full HD") << QRect(0, 0, 1920, 1050) << 2 << 2.0 << 2.0
                             << QList<bool>{true, true, true} << 2;
    // The card is the taller window and gets a smaller size of its own.
    QTest::newRow("full HD less a tall panel")
            << QRect(0, 0, 1920, 960) << 2 << 2.0 << 1.5 << QList<bool>{true, true, true} << 2;
    QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << 2 << 1.5 << 1.0
                                << QList<bool>{true, true, false} << 1;
    // The frame counts too: bare, おおきい would fit here.
    QTest::newRow("おおきい without its frame")
            << QRect(0, 0, 914, 578) << 2 << 1.0 << 1.0 << QList<bool>{true, false, false} << 0;
    QTest::newRow("a pixel short")
            << QRect(0, 0, 913, 578) << 1 << 1.0 << 1.0 << QList<bool>{true, false, false} << 0;
    QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << 2 << 1.0 << 1.0
                               << QList<bool>{true, false, false} << 0;
}

void UiScaleTest::screenTooSmall()
{
    QFETCH(QRect, area);
    QFETCH(int, chosen);
    QFETCH(qreal, mainFactor);
    QFETCH(qreal, cardFactor);
    QFETCH(QList<bool>, offered);
    QFETCH(int, inUse);
    FreshStart start;
    // Stored on a bigger screen; this one has less room.
    start.storeSetting(QStringLiteral("UiScale"), QStringLiteral(" %1").arg(chosen + 1));
    Screen screen(area);
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    QCOMPARE(uiscale::Factor(&form), mainFactor);
    QCOMPARE(uiscale::Factor(&card), cardFactor);
    QCOMPARE(form.size(), uiscale::Scaled(QRect(QPoint(), MainBase), mainFactor).size());
    QVERIFY(form.width() <= area.width() && form.height() <= area.height());
    QVERIFY(cardFactor == 1.0 || (card.width() <= area.width() && card.height() <= area.height()));
    // The choice is kept for a screen with room, while the mark shows the size in use.
    QCOMPARE(int(tovikbas::state().UiScale), chosen + 1);
    QCOMPARE(checkedItems(&Form1::scale), QList<int>{inUse});
    QList<bool> enabled;
    for (int i = 0; i < 3; ++i)
        enabled << form.scale(i)->isEnabled();
    QCOMPARE(enabled, offered);
    // With only the usual size there is nothing to choose, and the menu is as it always was.
    QCOMPARE(form.mnuScale()->menuAction()->isVisible(), offered[1]);
    // Inside the room.
    QVERIFY2(area.contains(form.frameGeometry()), qPrintable(describe(form.frameGeometry())));
}

void UiScaleTest::windowGrowsPastTheRoom()
{
    Screen screen(QRect(0, 0, 1000, 700));
    QWidget window;
    window.setFixedSize(400, 300);
    uiscale::Follow(&window);
    uiscale::Choose(2.0);
    QCOMPARE(window.size(), QSize(800, 600));
    // As the card grows when it has news for the parent.
    uiscale::SetFixedSize(&window, QSize(400, 400));
    QCOMPARE(uiscale::Factor(&window), 1.5);
    QCOMPARE(window.size(), QSize(600, 600));
    uiscale::SetFixedSize(&window, QSize(400, 300));
    QCOMPARE(uiscale::Factor(&window), 2.0);
    QCOMPARE(window.size(), QSize(800, 600));
    uiscale::Choose(1.0);
    QCOMPARE(window.size(), QSize(400, 300));
}

void UiScaleTest::presentationAtDouble()
{
    FreshStart start;
    Screen screen(BigScreen);
    Form1 &form = atTheMenu();
    chooseScale(2);
    QList<QPair<int, int>> seen; // twips top, pixel top
    int height = 0;
    const qint64 from = start.clock().nowMs();
    for (qint64 t = from + 25; t < from + 40000; t += 50) {
        start.clock().at(t, [&] {
            const QLabel *upper = form.lblkuku1();
            seen << qMakePair(upper->property("twipsTop").toInt(), upper->y());
            if (!form.lblkuku1()->text().isEmpty())
                height = upper->height();
            QCOMPARE(form.lblkuku2()->y(), upper->y());
        });
    }
    click(form.Command1(2));
    QVERIFY(!form.Frame1()->isHidden());
    // Enlarged to 2000 twips, and scrolled by 100 twips a step, all at twice the size.
    QCOMPARE(height, 2 * TwipsToPixels(2000));
    bool scrolled = false;
    for (const auto &[twips, pixels] : std::as_const(seen)) {
        QCOMPARE(pixels, 2 * TwipsToPixels(twips));
        scrolled = scrolled || twips == -800;
    }
    QVERIFY(scrolled);
}

void UiScaleTest::changedDuringPresentation()
{
    FreshStart start;
    Screen screen(BigScreen);
    Form1 &form = atTheMenu();
    const qint64 from = start.clock().nowMs();
    // In the middle of a scroll, and again while a row rests.
    QList<int> topsAfterChange;
    start.clock().at(from + 4000 + 3000 + 225, [&] {
        chooseScale(2);
        topsAfterChange << form.lblkuku1()->property("twipsTop").toInt() << form.lblkuku1()->y();
        keepScreenshot(&form, QStringLiteral("presentation-2"));
    });
    start.clock().at(from + 20000, [] { chooseScale(1); });
    click(form.Command1(6));
    // Went on to the end as ever.
    QCOMPARE(start.clock().nowMs() - from, 36100);
    QVERIFY(!form.Frame1()->isHidden());
    QCOMPARE(topsAfterChange.size(), 2);
    QVERIFY(topsAfterChange[0] < 0);
    QCOMPARE(topsAfterChange[1], 2 * TwipsToPixels(topsAfterChange[0]));
    QCOMPARE(form.size(), QSize(914, 578));
    QCOMPARE(form.lblkuku1()->y(), 0);
    QCOMPARE(form.lblkuku1()->height(), uiscale::Scaled(QRect(0, 0, 1, 133), 1.5).height());
}

void UiScaleTest::changedDuringChallenge()
{
    FreshStart start;
    Screen screen(BigScreen);
    Form1 &form = atTheMenu();
    askInTurn(drawsFor(3, 4));
    whenSaying(start.clock(), Prompt, [&] {
        // The panel that took the menu panel's place keeps it at the new size.
        chooseScale(2);
        QCOMPARE(form.Frame2()->geometry(), form.Frame1()->geometry());
        QVERIFY(nearTwips(form.Frame2()->geometry(), 5760, 2640, 3015, 3015, 2.0));
        QCOMPARE(form.Text1()->font().pixelSize(), 2 * 37);
        keepScreenshot(&form, QStringLiteral("challenge-2"));
        typeAnswer(QStringLiteral("12"));
        whenSaying(start.clock(), Praise, [&] {
            whenSaying(start.clock(), Prompt, [&] {
                chooseScale(0);
                QCOMPARE(form.Frame2()->geometry(), platform::TwipsRect(5760, 2640, 3015, 3015));
                form.Command4()->click();
            });
        });
    });
    click(form.Command2());
    QVERIFY(!form.Frame1()->isHidden());
    QVERIFY(form.Frame2()->isHidden());
    QCOMPARE(form.size(), MainBase);
}

void UiScaleTest::openingFromTheStoredSize()
{
    FreshStart start;
    Screen screen(BigScreen);
    start.storeSetting(QStringLiteral("UiScale"), QStringLiteral(" 3"));
    QSize opening;
    QSize picture;
    start.clock().at(3000, [&] {
        Demoform &demo = tovikbas::demoform();
        opening = demo.size();
        picture = demo.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().size();
        keepScreenshot(&demo, QStringLiteral("opening-2"));
    });
    QVERIFY(!runUntilEnd([] { tovikbas::Main(); }));
    QCOMPARE(opening, QSize(560, 208));
    // The girl's whole figure, drawn at twice its size.
    QCOMPARE(picture, QSize(120, 200));
    QCOMPARE(tovikbas::form1().size(), QSize(1218, 770));
}

// The height of a menu's first item, as it pops up by itself.
static int itemHeight(QMenu *menu)
{
    menu->popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    const QList<QAction *> items = menu->actions();
    const auto first = std::find_if(items.begin(), items.end(),
                                    [](QAction *item) { return item->isVisible(); });
    const int height = first == items.end() ? 0 : menu->actionGeometry(*first).height();
    keepScreenshot(menu, QStringLiteral("menu-%1-%2").arg(menu->objectName()).arg(height));
    menu->hide();
    QCoreApplication::processEvents();
    return height;
}

// The font of the tooltip shown over widget, as the pointer resting on it shows it.
static QFont tipFontOver(QWidget *widget)
{
    const QPoint at = widget->rect().center();
    QHelpEvent rest(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &rest);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible())
            return top->font();
    }
    return QFont();
}

static qreal pixelHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

void UiScaleTest::menusAndTipsGrow_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<qreal>("factor");
    QTest::newRow("おおきい") << 1 << 1.5;
    QTest::newRow("とても おおきい") << 2 << 2.0;
}

// The right-click menu, its submenus, a row's tests on the card with the line that says
// why they are greyed out, and the tooltips grow with the windows.
void UiScaleTest::menusAndTipsGrow()
{
    QFETCH(int, item);
    QFETCH(qreal, factor);
    FreshStart start;
    Screen screen(BigScreen);
    Form1 &form = atTheMenu();
    KukuCard &card = openCard();
    auto *levels = form.findChild<QMenu *>(QStringLiteral("mnuAL"));
    auto *sizes = form.findChild<QMenu *>(QStringLiteral("mnuScale"));
    QVERIFY(levels && sizes);
    auto rowTests = [&card] {
        card.offerTests(3);
        QCoreApplication::processEvents();
        const int height =
                card.mnuTests()->actionGeometry(card.mnuTests()->actions().first()).height();
        card.mnuTests()->hide();
        return height;
    };
    const QList<int> before{itemHeight(form.Pmenu()), itemHeight(levels), itemHeight(sizes),
                            rowTests()};
    const qreal tipBefore = pixelHeight(tipFontOver(card.cmdParents()));
    QToolTip::hideText();
    const qreal whyBefore = pixelHeight(card.lblPractiseWhy()->font());

    chooseScale(item);
    QCOMPARE(uiscale::Factor(&form), factor);
    QCOMPARE(uiscale::Factor(&card), factor);
    // The submenus measure themselves again when the menu they belong to opens.
    const QList<int> after{itemHeight(form.Pmenu()), itemHeight(levels), itemHeight(sizes),
                           rowTests()};
    const QStringList names{"right-click menu", "its レベル", "its おおきさ", "row's tests"};
    for (int i = 0; i < before.size(); ++i) {
        QVERIFY2(before[i] > 0, qPrintable(names[i]));
        QVERIFY2(after[i] >= 0.9 * factor * before[i],
                 qPrintable(QStringLiteral("%1: %2 px, %3 px at ふつう")
                                    .arg(names[i])
                                    .arg(after[i])
                                    .arg(before[i])));
    }
    // The menu of one child's tests greyed out during a challenge, with its last line.
    askInTurn(drawsFor(3, 4));
    start.clock().after(500, [&] {
        card.offerTests(3);
        QCoreApplication::processEvents();
        QMenu *tests = card.mnuTests();
        auto *why = tests->findChild<QAction *>(QStringLiteral("testsWhy"));
        QVERIFY(why);
        QVERIFY(tests->actionGeometry(why).height() >= 0.9 * factor * before.last());
        // And the line under the greyed-out practice, saying why.
        QVERIFY(!card.lblPractiseWhy()->text().isEmpty());
        QVERIFY(pixelHeight(card.lblPractiseWhy()->font()) >= 0.9 * factor * whyBefore);
        tests->hide();
        click(form.Command4());
    });
    click(form.Command2());
    QVERIFY(pixelHeight(tipFontOver(card.cmdParents())) >= 0.9 * factor * tipBefore);
    QToolTip::hideText();

    // The parent's page fills the card at its size, its sections where they are at ふつう.
    QVERIFY(openParentPage(start.clock(), card));
    QCOMPARE(card.parentPage()->size(), card.size());
    for (QWidget *section : card.parentPage()->sections())
        QCOMPARE(section->geometry(),
                 uiscale::Scaled(uiscale::BaseGeometry(section), factor));
    keepScreenshot(&card, QStringLiteral("card-parents-%1").arg(item));
}

QTEST_MAIN(UiScaleTest)
#include "tst_uiscale.moc"
