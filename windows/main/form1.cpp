#include "form1.h"

#include "answerbox.h"
#include "lessonbutton.h"
#include "nameplate.h"
#include "passhanko.h"
#include "sendmark.h"
#include "speechlabel.h"
#include "striplabel.h"
#include "testclock.h"
#include "windows/elements/bringforward.h"
#include "windows/elements/captionpanel.h"
#include "windows/elements/elements.h"
#include "windows/elements/lineelement.h"
#include "windows/elements/shapeelement.h"
#include "windows/elements/svgpictures.h"
#include "windows/elements/uiscale.h"
#include "windows/elements/windowfonts.h"

#include "drill/children.h"
#include "drill/exercises/dailylesson.h"
#include "drill/exercises/practice.h"
#include "drill/exercises/timedtest.h"
#include "drill/menuchoices.h"
#include "drill/tovikbas.h"
#include "platform/handlers.h"
#include "platform/programend.h"
#include "platform/random.h"
#include "platform/screenplacement.h"
#include "platform/twips.h"
#include "platform/voicespeaker.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QWindow>

using elements::SetColours;
using elements::SetUpLabel;
using platform::ConnectHandler;
using platform::TwipsRect;
using platform::TwipsToPixels;

namespace {

// Set by whoever pairs the main window with the card.
std::function<void(Form1 &)> g_cardRequest;

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption,
                        const QRect &geometry, const QFont &font)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFont(font);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// A display strip: a sunken box that clips what it holds to its inside.
struct Strip
{
    QFrame *frame;
    QWidget *inside;
};

Strip makeStrip(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *strip = new QFrame(parent);
    strip->setObjectName(QLatin1String(name));
    strip->setGeometry(geometry);
    strip->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    strip->setLineWidth(2);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0x40, 0x00));
    pal.setColor(QPalette::Light, QColor(0xFF, 0xFF, 0xFF));
    pal.setColor(QPalette::Midlight, QColor(0xD4, 0xD0, 0xC8));
    pal.setColor(QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
    pal.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    strip->setPalette(pal);
    strip->setAutoFillBackground(true);
    strip->setFocusPolicy(Qt::TabFocus);
    strip->setAttribute(Qt::WA_NoMousePropagation);
    auto *inside = new QWidget(strip);
    inside->setObjectName(QLatin1String(name) + QLatin1String("_inside"));
    inside->setGeometry(strip->contentsRect());
    return {strip, inside};
}

const QColor White(0xFF, 0xFF, 0xFF);
// Bright on the window's green, like the bubble's words.
const QColor QuestionsLeftInk(0xFF, 0xFF, 0x80);
const QColor DarkGreen(0x00, 0x40, 0x00);
const QColor Grey(0x80, 0x80, 0x80);

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ぷ～ぷ～の くくれんしゅう"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/tovik.svg")));
    setFixedSize(TwipsToPixels(9135), TwipsToPixels(5775));
    setFont(windowfonts::Font(windowfonts::Gothic, 9.75));
    SetColours(this, White, DarkGreen);

    // Created from the bottom of the drawing order up, so each covers the ones before.
    createBubble();
    createMenuPanel();
    createStrips();
    createChallengePanel();
    // Right of the menu panel, in the window's corner, where nothing else ever is.
    m_sendMark = new SendMark(this);
    m_sendMark->setGeometry(TwipsRect(8790, 5325, 330, 240));
    // Over everything else, and shown only while a passed test's stamp comes down.
    m_passHanko = new PassHanko(*this);
    createSettingsMenu();
    // Before だれが やる？, which the keyboard finds just above くくカード.
    createScaleMenu();
    createChildMenu();
    createCardItem();
    setTabOrder();
    uiscale::Follow(this);
    uiscale::FollowMenu(m_Pmenu, this);
}

Form1::~Form1()
{
    m_companions.clear();
}

void Form1::addCompanion(std::unique_ptr<QObject> companion)
{
    m_companions.push_back(std::move(companion));
}

void Form1::createBubble()
{
    m_Shape1 = new ShapeElement(ShapeElement::Kind::RoundedRectangle, White, 1, this);
    m_Shape1->setObjectName(QStringLiteral("Shape1"));
    m_Shape1->setGeometry(TwipsRect(2160, 3480, 3375, 1695));
    m_Shape1->hide();

    m_kukupic = new QLabel(this);
    m_kukupic->setObjectName(QStringLiteral("kukupic"));
    m_kukupic->setGeometry(TwipsRect(120, 3000, 1800, 2700));
    m_kukupic->setToolTip(QStringLiteral("ぷ～ぷ～"));
    m_kukupic->setAccessibleName(QStringLiteral("ぷ～ぷ～"));

    m_Line2 = elements::MakeLine(this, QStringLiteral("Line2"), 2160, 4080, 2040, 4320, White);
    m_Line2->hide();
    m_Line3 = elements::MakeLine(this, QStringLiteral("Line3"), 2160, 4560, 2040, 4320, White);
    m_Line3->hide();
    // The background colour over the bubble's edge opens the outline where the tail joins.
    m_Line4 = elements::MakeLine(this, QStringLiteral("Line4"), 2160, 4080, 2160, 4560, DarkGreen);

    static const char *const poses[] = {":/pictures/kuku0.svg", ":/pictures/kuku1.svg",
                                        ":/pictures/kuku2.svg", ":/pictures/kuku3.svg"};
    static const int lefts[] = {240, 1920, 3720, 5520};
    for (int i = 3; i >= 0; --i) {
        auto *pose = new QLabel(this);
        pose->setObjectName(QStringLiteral("kuku_%1").arg(i));
        pose->setGeometry(TwipsRect(lefts[i], 6600, 1800, 2700));
        uiscale::SetPicture(pose, QLatin1String(poses[i]));
        m_kuku[size_t(i)] = pose;
    }

    m_lblkukuSerif = SetUpLabel(
            new SpeechLabel(this), "lblkukuSerif", QString(), QColor(0xFF, 0xFF, 0x80),
            windowfonts::Font(windowfonts::Gothic, 14.25), TwipsRect(2280, 3720, 3135, 1335));
    m_lblkukuSerif->setAttribute(Qt::WA_NoMousePropagation);
    m_lblkukuSerif->hide();
}

void Form1::createMenuPanel()
{
    const QFont small = windowfonts::Font(windowfonts::Gothic, 9);
    m_Frame1 = new CaptionPanel(QStringLiteral("メニュー　ボタン"), QColor(0x00, 0x80, 0x80), White,
                                this);
    m_Frame1->setObjectName(QStringLiteral("Frame1"));
    m_Frame1->setGeometry(TwipsRect(5760, 2640, 3015, 3015));
    m_Frame1->setFont(small);
    m_Frame1->hide();

    const QColor blue(0x00, 0x00, 0xFF);
    m_Label1[0] =
            SetUpLabel(new QLabel(m_Frame1), "Label1_0", QStringLiteral("こえにだしておぼえよう"),
                       blue, small, TwipsRect(120, 360, 2415, 255));
    m_Label1[1] = SetUpLabel(new QLabel(m_Frame1), "Label1_1", QStringLiteral("うでだめしをしよう"),
                             blue, small, TwipsRect(120, 2160, 2415, 255));
    m_Line1[0] = elements::MakeLine(m_Frame1, QStringLiteral("Line1_0"), 0, 2040, 3000, 2040, Grey);
    m_Line1[1] = elements::MakeLine(m_Frame1, QStringLiteral("Line1_1"), 0, 240, 3000, 240, Grey);

    static const int columns[] = {120, 1080, 2040};
    static const int rows[] = {600, 1080, 1560};
    for (int i = 8; i >= 0; --i) {
        m_Command1[size_t(i)] = makeButton(m_Frame1, QStringLiteral("Command1_%1").arg(i),
                                           QStringLiteral("%1のだん").arg(i + 1),
                                           TwipsRect(columns[i % 3], rows[i / 3], 855, 375), small);
        ConnectHandler(m_Command1[size_t(i)], &QPushButton::clicked, this,
                       [this, i] { Command1_Click(i); });
    }
    m_Command2 = makeButton(m_Frame1, QStringLiteral("Command2"),
                            QStringLiteral("もんだいにチャレンジ！"),
                            TwipsRect(120, 2400, 2655, 375), small);
    ConnectHandler(m_Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
}

void Form1::createStrips()
{
    const QFont big = windowfonts::Font(windowfonts::Gothic, 48);
    // The presentation scrolls by 800 twips from one row to the next.
    const qreal rowPitch = 800.0 / platform::TwipsPerPixel;
    const Strip upper = makeStrip(this, "Picture1", TwipsRect(240, 240, 8655, 975));
    m_Picture1 = upper.frame;
    m_lblkuku1 =
            SetUpLabel(new StripLabel(rowPitch, upper.inside), "lblkuku1", QString(),
                       QColor(0xFF, 0xC0, 0xFF), big, TwipsRect(0, 0, 8655, 855), Qt::AlignHCenter);
    const Strip lower = makeStrip(this, "Picture2", TwipsRect(240, 1440, 8655, 975));
    m_Picture2 = lower.frame;
    m_lblkuku2 =
            SetUpLabel(new StripLabel(rowPitch, lower.inside), "lblkuku2", QString(),
                       QColor(0x80, 0xFF, 0xFF), big, TwipsRect(0, 0, 8655, 855), Qt::AlignHCenter);
}

void Form1::createChallengePanel()
{
    m_Frame2 = new CaptionPanel(QStringLiteral(" チャレンジ "), QColor(0xFF, 0xFF, 0x80),
                                QColor(0xFF, 0x00, 0x00), this);
    m_Frame2->setObjectName(QStringLiteral("Frame2"));
    m_Frame2->setGeometry(TwipsRect(4320, 3600, 3015, 3015));
    m_Frame2->setFont(windowfonts::Font(windowfonts::Gothic, 9));
    m_Frame2->hide();
    const QFont windowFont = font();

    m_Label2 = SetUpLabel(new QLabel(m_Frame2), "Label2", QStringLiteral("こたえ"),
                          QColor(0x00, 0x00, 0xC0), windowfonts::Font(windowfonts::Gothic, 20.25),
                          TwipsRect(120, 840, 1095, 375));
    m_Line5 = elements::MakeLine(m_Frame2, QStringLiteral("Line5"), 0, 2400, 3000, 2400, Grey);
    m_Shape2 = new ShapeElement(ShapeElement::Kind::Circle, QColor(0xFF, 0x00, 0x00), 3, m_Frame2);
    m_Shape2->setObjectName(QStringLiteral("Shape2"));
    m_Shape2->setGeometry(TwipsRect(840, 120, 2055, 2055));
    m_Shape2->hide();

    m_Text1 = new AnswerBox(m_Frame2);
    m_Text1->setObjectName(QStringLiteral("Text1"));
    m_Text1->setGeometry(TwipsRect(1320, 720, 1335, 615));
    m_Text1->setFont(windowfonts::Font(windowfonts::Gothic, 27.75));
    m_Text1->setAlignment(Qt::AlignCenter);
    m_Text1->setMaxLength(3);
    m_Text1->setFrame(true);
    // The window's white text colour would make the typed answer vanish on the white box.
    SetColours(m_Text1, Qt::black);
    m_Text1->setAccessibleName(QStringLiteral("こたえ"));
    // Its own editing menu would be in English and of no use to a child.
    m_Text1->setContextMenuPolicy(Qt::NoContextMenu);
    ConnectHandler(m_Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);

    m_Command3 = makeButton(m_Frame2, QStringLiteral("Command3"), QStringLiteral("あってるかな？"),
                            TwipsRect(1200, 1560, 1575, 615), windowFont);
    m_Command3->setDefault(true);
    ConnectHandler(m_Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    m_Command4 =
            makeButton(m_Frame2, QStringLiteral("Command4"), QStringLiteral("もんだいを おわる"),
                       TwipsRect(240, 2520, 2535, 375), windowFont);
    ConnectHandler(m_Command4, &QPushButton::clicked, this, &Form1::Command4_Click);

    // On the window beside the panel, where the flashing circle of a right answer never
    // hides it; only a test shows it, and places it by the panel.
    m_TestClock = new TestClock(this);
    m_TestClock->setGeometry(TwipsRect(0, 0, 2775, 660));
    m_TestClock->hide();
}

void Form1::createSettingsMenu()
{
    m_Pmenu = new QMenu(QStringLiteral("kPmenu"), this);
    m_Pmenu->setObjectName(QStringLiteral("Pmenu"));
    m_mnuAL = m_Pmenu->addMenu(QStringLiteral("チャレンジのレベル"));
    m_mnuAL->setObjectName(QStringLiteral("mnuAL"));
    m_mnuAS = m_Pmenu->addMenu(QStringLiteral("あんきのスピード"));
    m_mnuAS->setObjectName(QStringLiteral("mnuAS"));

    static const char *const levels[] = {"レベル1(3のだんまで)", "レベル2(6のだんまで)",
                                         "レベル3(9のだんまで)"};
    static const char *const speeds[] = {"はやい", "ふつう", "ゆっくり"};
    // Grouped so the menu draws the marks as "pick one".
    auto *levelGroup = new QActionGroup(m_mnuAL);
    auto *speedGroup = new QActionGroup(m_mnuAS);
    for (int i = 0; i < 3; ++i) {
        QAction *level = m_mnuAL->addAction(QString::fromUtf8(levels[i]));
        level->setObjectName(QStringLiteral("lvl_%1").arg(i));
        level->setCheckable(true);
        levelGroup->addAction(level);
        ConnectHandler(level, &QAction::triggered, this, [this, i] { lvl_Click(i); });
        m_lvl[size_t(i)] = level;

        QAction *speed = m_mnuAS->addAction(QString::fromUtf8(speeds[i]));
        speed->setObjectName(QStringLiteral("spd_%1").arg(i));
        speed->setCheckable(true);
        speedGroup->addAction(speed);
        ConnectHandler(speed, &QAction::triggered, this, [this, i] { spd_Click(i); });
        m_spd[size_t(i)] = speed;
    }

    m_mnuVoice = m_Pmenu->addMenu(QStringLiteral("こえ"));
    m_mnuVoice->setObjectName(QStringLiteral("mnuVoice"));
    auto *voiceGroup = new QActionGroup(m_mnuVoice);
    static const char *const voices[] = {"よみあげる", "よみあげない"};
    for (int i = 0; i < 2; ++i) {
        QAction *voice = m_mnuVoice->addAction(QString::fromUtf8(voices[i]));
        voice->setObjectName(QStringLiteral("voice_%1").arg(i));
        voice->setCheckable(true);
        voiceGroup->addAction(voice);
        ConnectHandler(voice, &QAction::triggered, this, [this, i] { voice_Click(i); });
        m_voice[size_t(i)] = voice;
    }
}

void Form1::createChildMenu()
{
    m_mnuChild = m_Pmenu->addMenu(QStringLiteral("だれが やる？"));
    m_mnuChild->setObjectName(QStringLiteral("mnuChild"));
    m_childGroup = new QActionGroup(m_mnuChild);
    // A family of one child sees the menu as it always was.
    m_mnuChild->menuAction()->setVisible(false);

    // Above the mascot's head, in the green between the strips and the bubble, clear of
    // both panels' place.
    m_lblChild = SetUpLabel(new NamePlate(this), "lblChild", QString(), DarkGreen,
                            windowfonts::Font(windowfonts::Gothic, 11, true),
                            TwipsRect(240, 2565, 1800, 345), Qt::AlignHCenter, false);
    m_lblChild->setAlignment(Qt::AlignCenter);
    m_lblChild->hide();

    // Below the bubble, beside the mascot's feet, clear of both panels' place and of every
    // word the bubble says.
    m_lblNoRecord = SetUpLabel(
            new QLabel(this), "lblNoRecord", QStringLiteral("こたえは きろく されないよ"),
            QColor(0xFF, 0xC0, 0xFF), windowfonts::Font(windowfonts::Gothic, 10.5, true),
            TwipsRect(2160, 5250, 3480, 345), Qt::AlignHCenter, false);
    m_lblNoRecord->setAccessibleName(m_lblNoRecord->text());
    m_lblNoRecord->hide();
    ConnectHandler(m_Pmenu, &QMenu::aboutToShow, this, &Form1::Pmenu_AboutToShow);
}

void Form1::offerChildMenu(bool offered)
{
    m_childMenuOffered = offered;
    showChildren();
}

void Form1::holdMenu(bool held)
{
    m_menuHeld = held;
    m_Frame1->setEnabled(!held);
    m_cmdLesson->setEnabled(!held);
}

void Form1::showChildren()
{
    const QList<platform::ChildRecord> &children = tovikbas::Children();
    // The items are kept and renamed: one of them may be the item being chosen now.
    while (m_child.size() > children.size())
        delete m_child.takeLast();
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (i == m_child.size()) {
            QAction *action = m_mnuChild->addAction(QString());
            action->setObjectName(QStringLiteral("child_%1").arg(i));
            action->setCheckable(true);
            m_childGroup->addAction(action);
            ConnectHandler(action, &QAction::triggered, this, [this, i] { child_Click(int(i)); });
            m_child.append(action);
        }
        // A name is the parent's text, never a shortcut's.
        QString caption = tovikbas::ShownName(children[i]);
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        m_child[i]->setText(caption);
        m_child[i]->setChecked(children[i].id == tovikbas::CurrentChild());
    }
    m_mnuChild->menuAction()->setVisible(m_childMenuOffered && children.size() > 1);

    const QString name = tovikbas::CurrentChildName();
    const QString plate = name.isEmpty() ? tovikbas::UnnamedChildName() : name;
    m_lblChild->setText(QStringLiteral("%1 の ばん").arg(plate));
    m_lblChild->setAccessibleName(m_lblChild->text());
    m_lblChild->setVisible(children.size() > 1);
}

void Form1::showRecordKept(bool kept)
{
    m_lblNoRecord->setVisible(!kept);
}

void Form1::markMiss(bool missed)
{
    static_cast<AnswerBox *>(m_Text1)->setMissed(missed);
}

bool Form1::missMarked() const
{
    return static_cast<AnswerBox *>(m_Text1)->missed();
}

void Form1::Pmenu_AboutToShow()
{
    // Who answers stays the same until the questions end.
    const bool answering = tovikbas::stage().answering();
    for (QAction *action : std::as_const(m_child))
        action->setEnabled(!answering || action->isChecked());
    m_mnuLesson->setEnabled(canStartDrill());
    // The window may have gone to another screen meanwhile.
    showScale();
}

void Form1::createScaleMenu()
{
    m_mnuScale = m_Pmenu->addMenu(QStringLiteral("おおきさ"));
    m_mnuScale->setObjectName(QStringLiteral("mnuScale"));
    auto *scaleGroup = new QActionGroup(m_mnuScale);
    static const char *const sizes[] = {"ふつう", "おおきい", "とても おおきい"};
    for (int i = 0; i < 3; ++i) {
        QAction *size = m_mnuScale->addAction(QString::fromUtf8(sizes[i]));
        size->setObjectName(QStringLiteral("scale_%1").arg(i));
        size->setCheckable(true);
        scaleGroup->addAction(size);
        ConnectHandler(size, &QAction::triggered, this, [this, i] { scale_Click(i); });
        m_scale[size_t(i)] = size;
    }
    m_scale[0]->setChecked(true);
    showScale();
}

void Form1::showScale()
{
    const qreal inUse = uiscale::Factor(this);
    for (size_t i = 0; i < m_scale.size(); ++i) {
        m_scale[i]->setEnabled(uiscale::Fits(this, uiscale::Factors[i]));
        if (uiscale::Factors[i] == inUse)
            m_scale[i]->setChecked(true);
    }
    // A screen with room for the usual size only has nothing to offer.
    m_mnuScale->menuAction()->setVisible(m_scale[1]->isEnabled());
}

void Form1::scale_Click(int index)
{
    tovikbas::state().UiScale = tovikbas::ValueOfItem(tovikbas::ScaleChoices, index);
    uiscale::Choose(uiscale::Factors[size_t(index)]);
    showScale();
}

// After the settings: the card is no setting, so it comes last.
void Form1::createCardItem()
{
    m_mnuLesson = m_Pmenu->addAction(QStringLiteral("きょうの くく"));
    m_mnuLesson->setObjectName(QStringLiteral("mnuLesson"));
    ConnectHandler(m_mnuLesson, &QAction::triggered, this, &Form1::mnuLesson_Click);
    m_mnuCard = m_Pmenu->addAction(QStringLiteral("くくカード"));
    m_mnuCard->setObjectName(QStringLiteral("mnuCard"));
    ConnectHandler(m_mnuCard, &QAction::triggered, this, &Form1::mnuCard_Click);

    // In the room between the lower strip and the bubble, beside the menu panel: a child
    // who never right-clicks finds the card too.
    m_cmdCard = new QPushButton(this);
    m_cmdCard->setObjectName(QStringLiteral("cmdCard"));
    m_cmdCard->setGeometry(TwipsRect(4680, 2640, 960, 720));
    showCardPicture();
    // Drawn again at each size of the window, so that it stays sharp.
    m_cmdCard->installEventFilter(this);
    m_cmdCard->setFlat(true);
    m_cmdCard->setFocusPolicy(Qt::StrongFocus);
    m_cmdCard->setAccessibleName(QStringLiteral("くくカード"));
    m_cmdCard->setToolTip(QStringLiteral("くくカード"));
    m_cmdCard->hide();
    ConnectHandler(m_cmdCard, &QPushButton::clicked, this, &Form1::mnuCard_Click);

    // Where a child looks first, above the bubble and left of the card: today's lesson in
    // one click.
    m_cmdLesson = new LessonButton(this);
    m_cmdLesson->setObjectName(QStringLiteral("cmdLesson"));
    m_cmdLesson->setGeometry(TwipsRect(2160, 2580, 2400, 840));
    m_cmdLesson->hide();
    ConnectHandler(m_cmdLesson, &QPushButton::clicked, this, &Form1::mnuLesson_Click);

    // Where a test's stopwatch stands: what a lesson has left.
    m_lblQuestionsLeft = new QLabel(this);
    m_lblQuestionsLeft->setObjectName(QStringLiteral("lblQuestionsLeft"));
    m_lblQuestionsLeft->setGeometry(TwipsRect(2160, 2640, 1920, 600));
    m_lblQuestionsLeft->setAlignment(Qt::AlignCenter);
    m_lblQuestionsLeft->setFont(windowfonts::Font(windowfonts::Gothic, 15.75, true));
    SetColours(m_lblQuestionsLeft, QuestionsLeftInk, DarkGreen);
    m_lblQuestionsLeft->hide();
    // They come and go with the menu panel: a drill keeps the window to itself.
    m_Frame1->installEventFilter(this);
}

void Form1::showCardPicture()
{
    const QSize size = m_cmdCard->size() - QSize(8, 8) * uiscale::Factor(this);
    if (m_cmdCard->iconSize() == size && !m_cmdCard->icon().isNull())
        return;
    m_cmdCard->setIconSize(size);
    m_cmdCard->setIcon(pictures::Render(QStringLiteral(":/pictures/card.svg"), size));
}

void Form1::setTabOrder()
{
    QList<QWidget *> chain(m_Command1.begin(), m_Command1.end());
    chain << m_Command2 << m_Picture1 << m_Picture2 << m_Text1 << m_Command3 << m_Command4
          << m_cmdCard << m_cmdLesson;
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void Form1::Form_Load()
{
    platform::CentreOnScreen(this);
    m_lblkukuSerif->setText(QString());
    platform::Randomize();
    elements::CopyPicture(m_kukupic, m_kuku[0]);
}

void Form1::setTopTwips(QWidget *element, int twips)
{
    element->setProperty("twipsTop", twips);
    uiscale::SetTop(element, TwipsToPixels(twips));
}

void Form1::setHeightTwips(QWidget *element, int twips)
{
    uiscale::Resize(element, QSize(uiscale::BaseGeometry(element).width(), TwipsToPixels(twips)));
}

void Form1::moveFrame2OntoFrame1()
{
    QRect place = uiscale::BaseGeometry(m_Frame2);
    place.moveTopLeft(uiscale::BaseGeometry(m_Frame1).topLeft());
    uiscale::SetGeometry(m_Frame2, place);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cmdCard && event->type() == QEvent::Resize)
        showCardPicture();
    // QWidget's own guard answers a close request that arrives during the farewell as
    // accepted, and the native window would then be destroyed under the goodbye; such a
    // request is refused here before it gets there.
    if (tovikbas::SayingGoodbye() && watched == windowHandle() && event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    if (watched == m_Frame1
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        const bool atMenu = event->type() == QEvent::ShowToParent;
        m_cmdCard->setVisible(atMenu);
        if (atMenu)
            m_cmdLesson->showToday();
        m_cmdLesson->setVisible(atMenu);
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::showEvent(QShowEvent *event)
{
    // The native window exists from the first show on; installing again is harmless.
    windowHandle()->installEventFilter(this);
    QWidget::showEvent(event);
}

void Form1::resizeEvent(QResizeEvent *event)
{
    // Its size changes only with おおきさ, also when the screen turns out to have less room.
    showScale();
    QWidget::resizeEvent(event);
}

void Form1::closeEvent(QCloseEvent *event)
{
    // The farewell decides how the program ends; nothing closes by itself.
    event->ignore();
    platform::RunHandler([] { tovikbas::Farewell(); });
}

void Form1::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        m_Pmenu->popup(event->globalPosition().toPoint());
    // A click anywhere sends the pass's stamp on its way.
    if (event->button() == Qt::LeftButton)
        m_passHanko->dismiss();
}

void Form1::popupMenuAtMascot()
{
    if (m_Pmenu->isVisible())
        return;
    // Beside her face, below her shoulder, so that she stays in sight while it is open.
    m_Pmenu->popup(
            m_kukupic->mapToGlobal(QPoint(m_kukupic->width() * 3 / 4, m_kukupic->height() / 2)));
}

void Form1::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse opens it on release, over the places that take it; the menu key here.
    if (event->reason() == QContextMenuEvent::Keyboard)
        popupMenuAtMascot();
}

void Form1::keyPressEvent(QKeyEvent *event)
{
    // The menu key and Shift+F10, as everywhere on the desktop, open the right-click menu.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        popupMenuAtMascot();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries the keypad modifier; it is the same key to a child.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain && m_Command3->isVisible() && m_Command3->isEnabled()) {
        m_Command3->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form1::Command1_Click(int index)
{
    if (tovikbas::SayingGoodbye())
        return;
    tovikbas::LearnTable(qint16(index + 1));
}

void Form1::Command2_Click()
{
    if (tovikbas::SayingGoodbye())
        return;
    showDrillPanel(tovikbas::Drill::Challenge);
    tovikbas::RunChallenge();
}

void Form1::showDrillPanel(tovikbas::Drill drill)
{
    // Told first: what watches the panels asks what runs as they change.
    tovikbas::stage().setCurrent(drill);
    moveFrame2OntoFrame1();
    if (drill == tovikbas::Drill::Test) {
        // Left of the panel, in the green between the strips and the bubble.
        const QRect panel = uiscale::BaseGeometry(m_Frame2);
        QRect clock = uiscale::BaseGeometry(m_TestClock);
        clock.moveTopLeft(QPoint(panel.x() - clock.width() - TwipsToPixels(120),
                                 panel.y() + TwipsToPixels(30)));
        uiscale::SetGeometry(m_TestClock, clock);
    }
    m_Frame1->hide();
    m_Frame2->show();
}

void Form1::showMenuPanel()
{
    tovikbas::stage().setCurrent(tovikbas::Drill::None);
    m_Frame2->hide();
    m_Frame1->show();
}

bool Form1::canStartDrill() const
{
    return atMenu() && !tovikbas::SayingGoodbye() && !m_menuHeld;
}

bool Form1::atMenu() const
{
    return tovikbas::stage().atMenu();
}

bool Form1::testRunning() const
{
    return tovikbas::stage().testRunning();
}

QList<QWidget *> Form1::drillPanels() const
{
    return {m_Frame1, m_Frame2};
}

void Form1::startDrill(const std::function<void()> &run)
{
    if (!canStartDrill())
        return;
    // Started from the card, which stays open behind: the question takes the keyboard, and
    // a test run behind a minimized window would time a child who sees nothing.
    windows::BringForward(*this);
    run();
}

void Form1::startPractice()
{
    startDrill([] { tovikbas::RunPractice(); });
}

void Form1::startLesson()
{
    startDrill([] { tovikbas::RunLesson(); });
}

void Form1::mnuLesson_Click()
{
    startLesson();
}

void Form1::startTest(qint16 table, tovikbas::TestKind kind)
{
    startDrill([table, kind] { tovikbas::RunTest(table, kind); });
}

void Form1::Command3_Click()
{
    tovikbas::SubmitAnswer(m_Text1->text());
}

void Form1::Command4_Click()
{
    tovikbas::state().Answer = tovikbas::QuitAnswer;
}

void Form1::Text1_Change()
{
    m_Command3->setEnabled(tovikbas::NumericPrefix(QStringLiteral("0") + m_Text1->text()) != 0);
}

void Form1::setCardRequest(std::function<void(Form1 &)> request)
{
    g_cardRequest = std::move(request);
}

void Form1::mnuCard_Click()
{
    requestCard();
}

void Form1::showQuestionsLeft(int left)
{
    if (left < 0) {
        m_lblQuestionsLeft->hide();
        return;
    }
    const QString text = QStringLiteral("あと %1もん").arg(left);
    if (m_lblQuestionsLeft->text() == text && m_lblQuestionsLeft->isVisible())
        return;
    m_lblQuestionsLeft->setText(text);
    m_lblQuestionsLeft->setAccessibleName(text);
    m_lblQuestionsLeft->show();
    // Read out as it changes, without moving the keyboard away from the answer.
    QAccessibleEvent changed(m_lblQuestionsLeft, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void Form1::requestCard()
{
    if (g_cardRequest)
        g_cardRequest(*this);
}

void Form1::child_Click(int index)
{
    if (index < tovikbas::Children().size())
        tovikbas::ChooseChild(tovikbas::Children()[index].id);
    // Refused or not, the mark stays on the child who answers.
    for (qsizetype i = 0; i < m_child.size(); ++i)
        m_child[i]->setChecked(tovikbas::Children().value(i).id == tovikbas::CurrentChild());
}

void Form1::lvl_Click(int index)
{
    tovikbas::state().AnkiLevel = tovikbas::ValueOfItem(tovikbas::LevelChoices, index);
    // The group is exclusive: checking one clears the others.
    m_lvl[size_t(index)]->setChecked(true);
}

void Form1::spd_Click(int index)
{
    tovikbas::state().AnkiSpeed = tovikbas::ValueOfItem(tovikbas::SpeedChoices, index);
    m_spd[size_t(index)]->setChecked(true);
}

void Form1::voice_Click(int index)
{
    tovikbas::state().Voice = tovikbas::ValueOfItem(tovikbas::VoiceChoices, index);
    m_voice[size_t(index)]->setChecked(true);
    // Silent from this moment, not from the next thing said.
    if (tovikbas::state().Voice == 0)
        platform::CurrentSpeaker().stop();
}
