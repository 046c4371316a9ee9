#include "classturn.h"

#include "classroom.h"
#include "namescreen.h"

#include "drill/children.h"
#include "drill/stage.h"
#include "platform/handlers.h"
#include "platform/record/recordstore.h"
#include "windows/elements/bringforward.h"
#include "windows/elements/captionpanel.h"
#include "windows/elements/shapeelement.h"
#include "windows/elements/uiscale.h"
#include "windows/elements/windowfonts.h"
#include "windows/main/form1.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {

// While a child answers, the name screen waits for her to finish.
constexpr int RetryMs = 2000;
// Tall enough for a child's finger and her mouse.
constexpr int DoneWidth = 112;
constexpr int DoneHeight = 40;

} // namespace

ClassTurn::ClassTurn(Form1 &main) : m_main(main)
{
    setObjectName(QStringLiteral("ClassTurn"));
    m_screen = std::make_unique<NameScreen>(&main);
    platform::ConnectHandler(m_screen.get(), &NameScreen::chosen, this,
                             [this] { choose(m_screen->chosenChild()); });

    // Under the bubble, in the green the window's own elements leave free: beside the name
    // plate it would cover きょうの くく.
    m_cmdDone = new QPushButton(QStringLiteral("しゅうりょう"), &main);
    m_cmdDone->setObjectName(QStringLiteral("cmdClassDone"));
    m_cmdDone->setFont(windowfonts::Font(windowfonts::Gothic, 10, true));
    m_cmdDone->setFocusPolicy(Qt::StrongFocus);
    m_cmdDone->setToolTip(QStringLiteral("つぎの ひとに かわる"));
    m_cmdDone->hide();
    platform::ConnectHandler(m_cmdDone, &QPushButton::clicked, this, &ClassTurn::handOver);

    m_idle = new QTimer(this);
    m_idle->setObjectName(QStringLiteral("tmrClassIdle"));
    m_idle->setSingleShot(true);
    platform::ConnectHandler(m_idle, &QTimer::timeout, this, &ClassTurn::handOver);
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_retry->setInterval(RetryMs);
    platform::ConnectHandler(m_retry, &QTimer::timeout, this, &ClassTurn::handOver);

    // Over the whole window while the menu is held: a press there finds the names again.
    m_cover = new QWidget(&main);
    m_cover->setObjectName(QStringLiteral("cvrClassHeld"));
    m_cover->setAttribute(Qt::WA_NoSystemBackground);
    m_cover->hide();
    m_cover->installEventFilter(this);

    main.installEventFilter(this);
    main.Frame1()->installEventFilter(this);
    tovikbas::AddDrillListener(this);
}

ClassTurn::~ClassTurn()
{
    tovikbas::RemoveDrillListener(this);
}

void ClassTurn::handOver()
{
    m_idle->stop();
    // Never in the middle of something: the names come back at the menu.
    if (!tovikbas::stage().atMenu()) {
        m_retry->start();
        return;
    }
    const qint32 room = classroom::ChosenClass();
    const QList<platform::ClassChild> children =
            room != 0 ? platform::ReadClassChildren(room) : QList<platform::ClassChild>();
    m_classChildren.clear();
    for (const platform::ClassChild &child : children)
        m_classChildren << child.id;
    showDone();
    if (children.isEmpty()) {
        m_screen->hide();
        holdMenu(false);
        return;
    }
    holdMenu(true);
    m_screen->setChildren(children);
    // Over the main window's middle, on its screen.
    const QRect main = m_main.frameGeometry();
    QRect place(QPoint(), m_screen->size());
    place.moveCenter(main.center());
    if (const QScreen *screen = m_main.screen()) {
        const QRect room = screen->availableGeometry();
        place.moveLeft(std::clamp(place.left(), room.left(),
                                  std::max(room.left(), room.right() - place.width())));
        place.moveTop(std::clamp(place.top(), room.top(),
                                 std::max(room.top(), room.bottom() - place.height())));
    }
    m_screen->move(place.topLeft());
    m_screen->show();
    windows::BringForward(*m_screen);
}

void ClassTurn::choose(qint32 child)
{
    if (!tovikbas::ChooseChild(child))
        return;
    m_screen->hide();
    holdMenu(false);
    showDone();
    windows::BringForward(m_main);
    restartIdle();
}

void ClassTurn::holdMenu(bool held)
{
    m_main.holdMenu(held);
    m_cover->setGeometry(m_main.rect());
    m_cover->setVisible(held);
    if (held)
        m_cover->raise();
}

bool ClassTurn::classChildAnswers() const
{
    return m_classChildren.contains(tovikbas::CurrentChild());
}

void ClassTurn::showDone()
{
    placeDone();
    m_cmdDone->setVisible(classChildAnswers() && m_main.Frame1()->isVisible());
}

void ClassTurn::placeDone()
{
    const QRect bubble = uiscale::BaseGeometry(m_main.Shape1());
    uiscale::SetGeometry(
            m_cmdDone,
            QRect(bubble.right() + 1 - DoneWidth, bubble.bottom() + 1, DoneWidth, DoneHeight));
    // A computer that keeps no record says so in the same strip: in two lines, beside it,
    // clear of the mascot.
    QLabel *noRecord = m_main.lblNoRecord();
    noRecord->setText(QStringLiteral("こたえは\nきろく されないよ"));
    const int left = uiscale::BaseGeometry(m_main.kukupic()).right() + 2;
    uiscale::SetGeometry(
            noRecord,
            QRect(left, bubble.bottom() + 1, bubble.right() - DoneWidth - 3 - left, DoneHeight));
    QFont font = windowfonts::Font(windowfonts::Gothic, 10, true);
    font.setPixelSize(int(std::lround(font.pixelSize() * uiscale::Factor(&m_main))));
    m_cmdDone->setFont(font);
}

void ClassTurn::restartIdle()
{
    const int minutes = classroom::HandOverMinutes();
    if (minutes > 0 && classChildAnswers())
        m_idle->start(minutes * 60 * 1000);
    else
        m_idle->stop();
}

void ClassTurn::questionPosed(qint16, qint16, bool)
{
    restartIdle();
}

void ClassTurn::answerJudged(qint16, qint16, const QString &, qint16, bool)
{
    restartIdle();
}

void ClassTurn::childrenChanged()
{
    showDone();
}

bool ClassTurn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_main && event->type() == QEvent::Resize) {
        placeDone();
        m_cover->setGeometry(m_main.rect());
    }
    // A press on the held window, the name screen closed or behind: the names come forward.
    // The right button goes on to the window's menu, the teacher's way to the card.
    if (watched == m_cover && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (m_screen->isVisible())
            windows::BringForward(*m_screen);
        else
            handOver();
        return true;
    }
    if (watched == m_main.Frame1()
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        QTimer::singleShot(0, this, [this] { showDone(); });
    return QObject::eventFilter(watched, event);
}
