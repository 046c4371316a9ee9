#include "kukucard.h"

#include "bringforward.h"
#include "childrow.h"
#include "daychart.h"
#include "elements.h"
#include "form1.h"
#include "hanamarubar.h"
#include "kukugrid.h"
#include "parentsection.h"
#include "windowfonts.h"

#include "drill/children.h"
#include "drill/practiceorder.h"
#include "drill/tovikbas.h"
#include "platform/handlers.h"
#include "platform/recordstore.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

const QColor White(0xFF, 0xFF, 0xFF);
const QColor DarkGreen(0x00, 0x40, 0x00);

constexpr int Margin = 13;
constexpr int Width = 612;
constexpr int BarTop = 10;
constexpr int BarHeight = 30;
constexpr int GridTop = 46;
constexpr int ButtonHeight = 34;
// The parent's section with its rows for paper and files and for the children at the foot.
constexpr int ParentsHeight = 256;
constexpr int BottomMargin = 9;
constexpr int DayCount = 14;

} // namespace

KukuCard::KukuCard(Form1 &main)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_main(main)
{
    setObjectName(QStringLiteral("KukuCard"));
    setWindowTitle(QStringLiteral("くくカード"));
    setWindowIcon(main.windowIcon());
    setFont(windowfonts::Font(windowfonts::Gothic, 9.75));
    elements::SetColours(this, White, DarkGreen);

    m_bar = new HanamaruBar(this);
    m_bar->setGeometry(Margin, BarTop, Width - 2 * Margin, BarHeight);

    m_grid = new KukuGrid(this);
    m_grid->move(Margin, GridTop);

    const int buttonTop = m_grid->geometry().bottom() + 8;
    m_cmdPractise = new QPushButton(QStringLiteral("にがてを れんしゅう"), this);
    m_cmdPractise->setObjectName(QStringLiteral("cmdPractise"));
    m_cmdPractise->setFont(windowfonts::Font(windowfonts::Gothic, 12, true));
    m_cmdPractise->setGeometry((Width - 240) / 2, buttonTop, 240, ButtonHeight);
    m_cmdPractise->setFocusPolicy(Qt::StrongFocus);
    platform::ConnectHandler(m_cmdPractise, &QPushButton::clicked, this,
                             &KukuCard::cmdPractise_Click);

    m_fraParents = new ParentSection(QSize(Width - 2 * Margin, ParentsHeight), this);
    m_fraParents->move(Margin, buttonTop + ButtonHeight + 6);
    setFixedSize(Width, m_fraParents->geometry().bottom() + 1 + BottomMargin);

    m_wallClock = [] { return QDateTime::currentDateTime(); };
    m_midnight = new QTimer(this);
    m_midnight->setSingleShot(true);
    platform::ConnectHandler(m_midnight, &QTimer::timeout, this, &KukuCard::dayMayHaveChanged);

    main.Frame1()->installEventFilter(this);
    main.Frame2()->installEventFilter(this);
    tovikbas::AddDrillListener(this);
    showChild();
    updatePractise();
}

KukuCard::~KukuCard()
{
    tovikbas::RemoveDrillListener(this);
}

DayChart *KukuCard::chart() const
{
    return m_fraParents->chart();
}

QLabel *KukuCard::lblMissedFact(int rank) const
{
    return m_fraParents->lblMissedFact(rank);
}

QLabel *KukuCard::lblMissedCount(int rank) const
{
    return m_fraParents->lblMissedCount(rank);
}

QLabel *KukuCard::lblNoRecord() const
{
    return m_fraParents->lblNoRecord();
}

PaperButtons *KukuCard::paper() const
{
    return m_fraParents->paper();
}

RecordNotice *KukuCard::lblRecordNotice() const
{
    return m_fraParents->lblRecordNotice();
}

void KukuCard::Open()
{
    if (isHidden()) {
        centreOnMain();
        show();
    }
    windows::BringForward(*this);
}

void KukuCard::setWallClock(std::function<QDateTime()> now)
{
    m_wallClock = std::move(now);
    if (!isHidden())
        Refresh();
}

void KukuCard::centreOnMain()
{
    const QRect main = m_main.frameGeometry();
    // Until it is first shown the card has no frame of its own; the main window's is alike.
    const QSize outer = size() + (main.size() - m_main.size());
    QPoint topLeft = main.topLeft()
            + QPoint((main.width() - outer.width()) / 2, (main.height() - outer.height()) / 2);
    if (const QScreen *screen = m_main.screen()) {
        const QRect room = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), room.left(),
                                std::max(room.left(), room.right() + 1 - outer.width())));
        topLeft.setY(std::clamp(topLeft.y(), room.top(),
                                std::max(room.top(), room.bottom() + 1 - outer.height())));
    }
    move(topLeft);
}

void KukuCard::Refresh()
{
    m_stale = false;
    m_shownDay = m_wallClock().date();
    ShowRecord(platform::ReadRecordSummary(m_shownDay, DayCount));
    watchForMidnight();
}

void KukuCard::watchForMidnight()
{
    const QDateTime now = m_wallClock();
    const qint64 toMidnight = now.msecsTo(now.date().addDays(1).startOfDay());
    // A timer counts no time while the computer sleeps: it looks again at least every minute.
    m_midnight->start(int(std::clamp<qint64>(toMidnight + 20, 20, 60000)));
}

void KukuCard::dayMayHaveChanged()
{
    if (isHidden())
        return;
    if (m_wallClock().date() != m_shownDay)
        Refresh();
    else
        watchForMidnight();
}

void KukuCard::ShowRecord(const platform::RecordSummary &record)
{
    m_states = tovikbas::FactStates(record);
    m_grid->setStates(m_states);
    m_bar->setKnown(int(std::count(m_states.begin(), m_states.end(), tovikbas::FactState::Known)));

    // The section grows when it has news for the parent.
    m_fraParents->ShowRecord(record);
    setFixedSize(Width, m_fraParents->geometry().bottom() + 1 + BottomMargin);
    updatePractise();
}

void KukuCard::showChild()
{
    const QString name = tovikbas::CurrentChildName();
    setWindowTitle(name.isEmpty() ? QStringLiteral("くくカード")
                                  : QStringLiteral("%1の くくカード").arg(name));
    m_fraParents->childRow()->ShowChildren();
}

void KukuCard::childrenChanged()
{
    // Only here, not at every read: a parent may be typing a name while a child answers.
    showChild();
    if (!isHidden())
        Refresh();
}

void KukuCard::showEvent(QShowEvent *event)
{
    Refresh();
    QWidget::showEvent(event);
}

void KukuCard::hideEvent(QHideEvent *event)
{
    m_midnight->stop();
    QWidget::hideEvent(event);
}

void KukuCard::keyPressEvent(QKeyEvent *event)
{
    // As a dialog closes; the card is only looked at.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool KukuCard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        updatePractise();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void KukuCard::bubbleOpened(const QString &, qint16, int)
{
    updatePractise();
}

void KukuCard::bubbleClosed()
{
    updatePractise();
    // Back at the menu panel, the drill is over or about to be.
    if (!m_main.Frame1()->isHidden())
        refreshSoon();
}

void KukuCard::questionPosed(qint16, qint16, bool)
{
    refreshSoon();
}

void KukuCard::answerJudged(qint16, qint16, const QString &, qint16, bool)
{
    if (!isHidden())
        m_stale = true;
}

void KukuCard::refreshSoon()
{
    // The record is read at the next pump: after a question is posed that is the wait for
    // the answer, which has no length to keep, never the praise's or correction's timed
    // steps. One read for however many answers came meanwhile, none while the card is closed.
    if (!m_stale || m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
            this,
            [this] {
                m_refreshPending = false;
                if (m_stale && !isHidden())
                    Refresh();
            },
            Qt::QueuedConnection);
}

void KukuCard::updatePractise()
{
    // The level may have changed since the record was read.
    m_cmdPractise->setEnabled(m_main.CanStartPractice()
                              && tovikbas::PracticeSize(m_states, tovikbas::state().AnkiLevel) > 0);
    m_fraParents->childRow()->setAnswering(tovikbas::Answering());
}

void KukuCard::cmdPractise_Click()
{
    m_main.StartPractice();
}
