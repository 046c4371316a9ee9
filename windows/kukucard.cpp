#include "kukucard.h"

#include "captionpanel.h"
#include "daychart.h"
#include "elements.h"
#include "form1.h"
#include "hanamarubar.h"
#include "kukugrid.h"
#include "paperbuttons.h"
#include "windowfonts.h"

#include "drill/practiceorder.h"
#include "drill/tovikbas.h"
#include "platform/handlers.h"
#include "platform/recordstore.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <numeric>

using elements::SetUpLabel;

namespace {

const QColor White(0xFF, 0xFF, 0xFF);
const QColor DarkGreen(0x00, 0x40, 0x00);
const QColor Yellow(0xFF, 0xFF, 0x80);

constexpr int Margin = 13;
constexpr int Width = 612;
constexpr int BarTop = 10;
constexpr int BarHeight = 30;
constexpr int GridTop = 46;
constexpr int ButtonHeight = 34;
constexpr int ParentsHeight = 208;
// The row of buttons for paper and files at the foot of the parent's section.
constexpr int PaperHeight = 36;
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

    createParents();
    m_fraParents->setGeometry(Margin, buttonTop + ButtonHeight + 6, Width - 2 * Margin,
                              ParentsHeight);
    setFixedSize(Width, m_fraParents->geometry().bottom() + 1 + BottomMargin);

    main.Frame1()->installEventFilter(this);
    tovikbas::AddDrillListener(this);
    updatePractise();
}

KukuCard::~KukuCard()
{
    tovikbas::RemoveDrillListener(this);
}

void KukuCard::createParents()
{
    // For the parent, so in the words a parent reads; the child's parts stay in kana.
    m_fraParents = new CaptionPanel(QStringLiteral("おうちのかたへ"), DarkGreen, Yellow, this);
    m_fraParents->setObjectName(QStringLiteral("fraParents"));
    m_fraParents->setFont(windowfonts::Font(windowfonts::Gothic, 9.75, true));

    const int panelWidth = Width - 2 * Margin;
    m_chart = new DayChart(m_fraParents);
    m_chart->setGeometry(8, 20, 340, ParentsHeight - PaperHeight - 26);

    const QFont listFont = windowfonts::Font(windowfonts::Gothic, 9.75);
    const int listLeft = 364;
    const int listWidth = panelWidth - listLeft - 10;
    m_lblMissed =
            SetUpLabel(new QLabel(m_fraParents), "lblMissed", QStringLiteral("まちがいの多い九九"),
                       Yellow, listFont, QRect(listLeft, 22, listWidth, 18), Qt::AlignLeft, false);
    const QFont factFont = windowfonts::Font(windowfonts::Gothic, 11, true);
    for (int rank = 0; rank < 5; ++rank) {
        const QRect row(listLeft + 6, 44 + rank * 22, listWidth - 6, 20);
        m_lblMissedFact[size_t(rank)] =
                SetUpLabel(new QLabel(m_fraParents),
                           QStringLiteral("lblMissedFact_%1").arg(rank).toLatin1().constData(),
                           QString(), White, factFont, row, Qt::AlignLeft, false);
        m_lblMissedCount[size_t(rank)] =
                SetUpLabel(new QLabel(m_fraParents),
                           QStringLiteral("lblMissedCount_%1").arg(rank).toLatin1().constData(),
                           QString(), QColor(0xFF, 0xC0, 0xFF), listFont, row.adjusted(0, 0, -8, 0),
                           Qt::AlignRight, false);
    }
    m_lblNoRecord = SetUpLabel(new QLabel(m_fraParents), "lblNoRecord",
                               QStringLiteral("記録を保存できないため、ここには何も出ません。"
                                              "練習はいつもどおりできます。"),
                               White, listFont, QRect(16, 40, panelWidth - 32, 60));
    m_lblNoRecord->hide();

    m_paper = new PaperButtons(m_fraParents);
    m_paper->setGeometry(12, ParentsHeight - PaperHeight - 4, panelWidth - 22, PaperHeight);
}

void KukuCard::Open()
{
    if (isHidden()) {
        centreOnMain();
        show();
    }
    raise();
    activateWindow();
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
    ShowRecord(platform::ReadRecordSummary(QDate::currentDate(), DayCount));
}

void KukuCard::ShowRecord(const platform::RecordSummary &record)
{
    const std::array<tovikbas::FactState, 81> states = tovikbas::FactStates(record);
    m_grid->setStates(states);
    m_bar->setKnown(int(std::count(states.begin(), states.end(), tovikbas::FactState::Known)));
    m_paper->setStates(states);
    m_paper->setRecordAvailable(record.available);
    m_toPractise = int(tovikbas::PracticeOrder(states).size());

    m_lblNoRecord->setVisible(!record.available);
    m_chart->setVisible(record.available);
    m_lblMissed->setVisible(record.available);
    m_chart->setDays(record.days);
    std::array<int, 81> byMissed{};
    std::iota(byMissed.begin(), byMissed.end(), 0);
    std::stable_sort(byMissed.begin(), byMissed.end(), [&](int x, int y) {
        return record.facts[size_t(x)].missed > record.facts[size_t(y)].missed;
    });
    for (int rank = 0; rank < 5; ++rank) {
        const int index = byMissed[size_t(rank)];
        const int missed = record.facts[size_t(index)].missed;
        const bool shown = record.available && missed > 0;
        const qint16 a = qint16(index / 9 + 1);
        const qint16 b = qint16(index % 9 + 1);
        QString fact = shown ? tovikbas::TableEquation(a, b, qint16(a * b)) : QString();
        if (rank == 0 && record.available && !shown)
            fact = QStringLiteral("まだありません");
        m_lblMissedFact[size_t(rank)]->setText(fact);
        m_lblMissedCount[size_t(rank)]->setText(shown ? QStringLiteral("%1回").arg(missed)
                                                      : QString());
        m_lblMissedFact[size_t(rank)]->setAccessibleName(
                shown ? fact + QLatin1Char(' ') + QStringLiteral("%1回").arg(missed) : fact);
    }
    updatePractise();
}

void KukuCard::showEvent(QShowEvent *event)
{
    Refresh();
    QWidget::showEvent(event);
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
    m_cmdPractise->setEnabled(m_main.CanStartPractice() && m_toPractise > 0);
}

void KukuCard::cmdPractise_Click()
{
    m_main.StartPractice();
}
