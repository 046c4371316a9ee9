#include "kukucard.h"

#include "cardlegend.h"
#include "ganbaricard.h"
#include "hanamarubar.h"
#include "kukugrid.h"
#include "windows/card/parent/childrow.h"
#include "windows/card/parent/daychart.h"
#include "windows/card/parent/lessonfigures.h"
#include "windows/card/parent/parentpage.h"
#include "windows/card/parent/parentsection.h"
#include "windows/card/parent/parenttests.h"
#include "windows/elements/bringforward.h"
#include "windows/elements/elements.h"
#include "windows/elements/holdbutton.h"
#include "windows/elements/uiscale.h"
#include "windows/elements/windowfonts.h"
#include "windows/paper/paperbuttons.h"

#include "drill/children.h"
#include "drill/drilldoor.h"
#include "drill/factstates.h"
#include "drill/rules/practiceorder.h"
#include "drill/rules/testrule.h"
#include "drill/tovikbas.h"
#include "platform/handlers.h"
#include "platform/record/recordstore.h"
#include "platform/wallclock.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

const QColor White(0xFF, 0xFF, 0xFF);
const QColor DarkGreen(0x00, 0x40, 0x00);
const QColor Yellow(0xFF, 0xFF, 0x80);

constexpr int Margin = 13;
const int Width = KukuGrid::sizeFor().width() + 2 * Margin;
// きょうの くく first, at the left of the top row beside the bar, and the がんばりカード,
// which takes the grid's place when it is looked at: a wider or taller card would not fit a
// small screen.
constexpr int TopRowTop = 4;
constexpr int TopRowHeight = 40;
constexpr int BarHeight = 28;
constexpr int BarTop = TopRowTop + (TopRowHeight - BarHeight) / 2;
constexpr int GridTop = TopRowTop + TopRowHeight + 4;
// Tall enough for a child's finger on a touch screen, and for her mouse.
constexpr int ButtonHeight = 40;
// The row under the legend, from the left.
constexpr int MeijinNoteWidth = 190;
constexpr int PractiseWidth = 210;
constexpr int MeijinWidth = 150;
constexpr int ButtonGap = 6;
// A line under the buttons that says why one is greyed out.
constexpr int WhyHeight = 14;
// The parent's page: its first section, the record with its rows for the children and for
// paper and files at the foot.
constexpr int ParentsHeight = 236;
constexpr int ParentsHoldWidth = 120;
constexpr int BottomMargin = 6;
constexpr int DayCount = 14;

} // namespace

KukuCard::KukuCard(tovikbas::DrillDoor &drills, QWidget &beside)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_drills(drills),
      m_beside(beside)
{
    setObjectName(QStringLiteral("KukuCard"));
    setWindowTitle(QStringLiteral("くくカード"));
    setWindowIcon(beside.windowIcon());
    setFont(windowfonts::Font(windowfonts::Gothic, 9.75));
    elements::SetColours(this, White, DarkGreen);

    // The child's page: her facts, stamps and drills. The parent's things are on a page of
    // their own, over the same window, behind a hold.
    m_childPage = new QWidget(this);
    m_childPage->setObjectName(QStringLiteral("childPage"));
    QWidget *page = m_childPage;

    m_cmdLesson = new QPushButton(QStringLiteral("きょうの くく"), page);
    m_cmdLesson->setObjectName(QStringLiteral("cmdLesson"));
    m_cmdLesson->setAccessibleName(QStringLiteral("きょうの くく"));
    m_cmdLesson->setFont(windowfonts::Font(windowfonts::Gothic, 14.25, true));
    m_cmdLesson->setGeometry(Margin, TopRowTop, 170, TopRowHeight);
    m_cmdLesson->setFocusPolicy(Qt::StrongFocus);
    platform::ConnectHandler(m_cmdLesson, &QPushButton::clicked, this, &KukuCard::cmdLesson_Click);
    m_cmdGanbari = new QPushButton(page);
    m_cmdGanbari->setObjectName(QStringLiteral("cmdGanbari"));
    m_cmdGanbari->setFont(windowfonts::Font(windowfonts::Gothic, 9.75, true));
    m_cmdGanbari->setGeometry(Margin + 176, TopRowTop, 140, TopRowHeight);
    m_cmdGanbari->setFocusPolicy(Qt::StrongFocus);
    platform::ConnectHandler(m_cmdGanbari, &QPushButton::clicked, this,
                             [this] { showGanbari(m_ganbari->isHidden()); });

    // How a row's tests begin, beside the bar: the legend under the grid has no room left.
    const QString how = QStringLiteral("だんの なまえを おすと テスト");
    const QFont howFont = windowfonts::Font(windowfonts::Gothic, 9.75, true);
    const int howWidth = QFontMetrics(howFont).horizontalAdvance(how) + 4;
    m_lblHowToTest = elements::SetUpLabel(
            new QLabel(page), "lblHowToTest", how, Yellow, howFont,
            QRect(Width - Margin - howWidth, BarTop, howWidth, BarHeight), Qt::AlignLeft, false);
    m_lblHowToTest->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_bar = new HanamaruBar(page);
    const int barLeft = m_cmdGanbari->geometry().right() + 10;
    m_bar->setGeometry(barLeft, BarTop, Width - Margin - howWidth - 12 - barLeft, BarHeight);

    m_grid = new KukuGrid(page);
    m_grid->move(Margin, GridTop);
    // Narrower than the grid, as a calendar is, in the middle of the grid's place.
    constexpr int GanbariMargin = 108;
    m_ganbari = new GanbariCard(QSize(m_grid->width() - 2 * GanbariMargin, m_grid->height()), page);
    m_ganbari->move(Margin + GanbariMargin, GridTop);
    showGanbari(false);

    m_legend = new CardLegend(Width - 2 * Margin, page);
    m_legend->move(Margin, m_grid->geometry().bottom() + 2);

    // One row under the legend, so that the card keeps to a small screen: what くく めいじん
    // still needs or how it went, her two buttons, and the parent's hold in the corner.
    const int buttonTop = m_legend->geometry().bottom() + 5;
    const int practiseLeft = Margin + MeijinNoteWidth + ButtonGap;
    const int meijinLeft = practiseLeft + PractiseWidth + ButtonGap;
    m_cmdPractise = new QPushButton(QStringLiteral("にがてを れんしゅう"), page);
    m_cmdPractise->setObjectName(QStringLiteral("cmdPractise"));
    m_cmdPractise->setFont(windowfonts::Font(windowfonts::Gothic, 12, true));
    m_cmdPractise->setGeometry(practiseLeft, buttonTop, PractiseWidth, ButtonHeight);
    m_cmdPractise->setFocusPolicy(Qt::StrongFocus);
    platform::ConnectHandler(m_cmdPractise, &QPushButton::clicked, this,
                             &KukuCard::cmdPractise_Click);

    m_cmdMeijin = new QPushButton(QStringLiteral("くく めいじん"), page);
    m_cmdMeijin->setObjectName(QStringLiteral("cmdMeijin"));
    m_cmdMeijin->setFont(windowfonts::Font(windowfonts::Gothic, 11, true));
    m_cmdMeijin->setGeometry(meijinLeft, buttonTop, MeijinWidth, ButtonHeight);
    m_cmdMeijin->setFocusPolicy(Qt::StrongFocus);
    platform::ConnectHandler(m_cmdMeijin, &QPushButton::clicked, this, &KukuCard::cmdMeijin_Click);
    m_lblMeijin =
            elements::SetUpLabel(new QLabel(page), "lblMeijin", QString(), Yellow,
                                 windowfonts::Font(windowfonts::Gothic, 8.25),
                                 QRect(Margin, buttonTop - 2, MeijinNoteWidth, ButtonHeight + 4));
    m_lblMeijin->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QFont whyFont = windowfonts::Font(windowfonts::Gothic, 8.25);
    const int whyTop = buttonTop + ButtonHeight + 1;
    m_lblPractiseWhy = elements::SetUpLabel(
            new QLabel(page), "lblPractiseWhy", QString(), Yellow, whyFont,
            QRect(practiseLeft, whyTop, PractiseWidth, WhyHeight), Qt::AlignHCenter, false);
    // Wider than its button, into the gaps beside it.
    m_lblMeijinWhy = elements::SetUpLabel(
            new QLabel(page), "lblMeijinWhy", QString(), Yellow, whyFont,
            QRect(meijinLeft - ButtonGap + 1, whyTop, MeijinWidth + 2 * ButtonGap - 2, WhyHeight),
            Qt::AlignHCenter, false);

    m_mnuTests = new QMenu(this);
    m_mnuTests->setObjectName(QStringLiteral("mnuTests"));
    m_mnuTests->setToolTipsVisible(true);
    uiscale::FollowMenu(m_mnuTests, this);
    connect(m_grid, &KukuGrid::testsWanted, this, [this](qint16 table) { offerTests(table); });

    // The parent's page opens only for a hold a child's clicks never make, in the corner
    // after her buttons.
    m_cmdParents = new HoldButton(QStringLiteral("おうちのかたへ"), page);
    m_cmdParents->setObjectName(QStringLiteral("cmdParents"));
    m_cmdParents->setFont(windowfonts::Font(windowfonts::Gothic, 9.75, true));
    m_cmdParents->setGeometry(Width - Margin - ParentsHoldWidth, buttonTop, ParentsHoldWidth,
                              ButtonHeight);
    m_cmdParents->setToolTip(QStringLiteral("おうちの ひとが 3びょう おしつづけると ひらくよ"));
    m_cmdParents->setHowToHold(m_cmdParents->toolTip(),
                               QStringLiteral("おすだけでは ひらかないよ。おうちの ひとに "
                                              "たのんでね"));
    platform::ConnectHandler(m_cmdParents, &HoldButton::held, this,
                             [this] { showParentPage(true); });
    m_childHeight = whyTop + WhyHeight + BottomMargin;

    m_parentPage = new ParentPage(Width, this);
    m_parentPage->hide();
    platform::ConnectHandler(m_parentPage->cmdBack(), &QPushButton::clicked, this,
                             [this] { showParentPage(false); });
    m_fraParents = new ParentSection(QSize(Width - 2 * Margin, ParentsHeight), m_parentPage);
    m_parentPage->addSection(m_fraParents);
    // The tests take the place of the practice's figures when the parent asks for them: a
    // taller card would cost its backing store more memory than a whole run can spare.
    // Over the figures only: the children's row and the paper's stay within reach below.
    m_parentTests = new ParentTests(m_fraParents);
    m_parentTests->setGeometry(8, 20, Width - 2 * Margin - 16,
                               m_fraParents->childRow()->y() - 4 - 20);
    m_parentTests->hide();
    // The days of きょうの くく this month for the parent, in the section's title row.
    m_lblParentLessons = elements::SetUpLabel(
            new QLabel(m_fraParents), "lblParentLessons", QString(), Yellow,
            windowfonts::Font(windowfonts::Gothic, 9), QRect(120, 2, 410, 16), Qt::AlignLeft, false);
    m_cmdParentView = new QPushButton(QStringLiteral("テストの記録を見る"), m_fraParents);
    m_cmdParentView->setObjectName(QStringLiteral("cmdParentView"));
    m_cmdParentView->setFont(windowfonts::Font(windowfonts::Gothic, 9));
    m_cmdParentView->setGeometry(Width - 2 * Margin - 150, 0, 142, 20);
    m_cmdParentView->setFocusPolicy(Qt::StrongFocus);
    platform::ConnectHandler(m_cmdParentView, &QPushButton::clicked, this,
                             [this] { showParentTests(m_parentTests->isHidden()); });
    m_lessonFigures = new LessonFigures(Width - 2 * Margin, m_parentPage);
    m_parentPage->addSection(m_lessonFigures);
    fitPages();
    // The first thing a child does here comes first.
    QWidget::setTabOrder(m_cmdLesson, m_cmdPractise);

    m_midnight = new QTimer(this);
    m_midnight->setSingleShot(true);
    platform::ConnectHandler(m_midnight, &QTimer::timeout, this, &KukuCard::dayMayHaveChanged);

    for (QWidget *panel : drills.drillPanels())
        panel->installEventFilter(this);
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

void KukuCard::open()
{
    // Asked for by the child, from the main window: her page, whatever a parent left open.
    showParentPage(false);
    if (isHidden()) {
        centreOnMain();
        show();
    }
    windows::BringForward(*this);
}

void KukuCard::centreOnMain()
{
    const QRect main = m_beside.frameGeometry();
    // Until it is first shown the card has no frame of its own; the main window's is alike.
    const QSize outer = size() + (main.size() - m_beside.size());
    QPoint topLeft = main.topLeft()
            + QPoint((main.width() - outer.width()) / 2, (main.height() - outer.height()) / 2);
    if (const QScreen *screen = m_beside.screen()) {
        const QRect room = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), room.left(),
                                std::max(room.left(), room.right() + 1 - outer.width())));
        topLeft.setY(std::clamp(topLeft.y(), room.top(),
                                std::max(room.top(), room.bottom() + 1 - outer.height())));
    }
    move(topLeft);
}

void KukuCard::refresh()
{
    m_stale = false;
    m_shownDay = platform::WallNowUtc().toLocalTime().date();
    showRecord(platform::ReadRecordSummary(m_shownDay, DayCount));
    showLessonDays(m_shownDay);
    watchForMidnight();
}

void KukuCard::watchForMidnight()
{
    const QDateTime now = platform::WallNowUtc().toLocalTime();
    const qint64 toMidnight = now.msecsTo(now.date().addDays(1).startOfDay());
    // A timer counts no time while the computer sleeps: it looks again at least every minute.
    m_midnight->start(int(std::clamp<qint64>(toMidnight + 20, 20, 60000)));
}

void KukuCard::dayMayHaveChanged()
{
    if (isHidden())
        return;
    if (platform::WallNowUtc().toLocalTime().date() != m_shownDay)
        refresh();
    else
        watchForMidnight();
}

void KukuCard::showRecord(const platform::RecordSummary &record)
{
    m_states = tovikbas::FactStates(record);
    m_grid->setStates(m_states);
    m_bar->setKnown(int(std::count(m_states.begin(), m_states.end(), tovikbas::FactState::Known)));
    m_grid->setTests(record.tests);
    m_parentTests->showTests(record.latestTests, record.available);
    showMeijin(record);
    // The section's own showing of its figures is undone while the tests stand over them.
    const bool tests = !m_parentTests->isHidden();

    // The section grows when it has news for the parent.
    m_fraParents->showRecord(record);
    showParentTests(tests);
    fitPages();
    updatePractise();
}

void KukuCard::showChild()
{
    const QString name = tovikbas::CurrentChildName();
    setWindowTitle(name.isEmpty() ? QStringLiteral("くくカード")
                                  : QStringLiteral("%1の くくカード").arg(name));
    m_fraParents->childRow()->showChildren();
    // Each child has limits of their own.
    m_parentTests->showLimits();
}

void KukuCard::childrenChanged()
{
    // Only here, not at every read: a parent may be typing a name while a child answers.
    showChild();
    if (!isHidden())
        refresh();
}

void KukuCard::showEvent(QShowEvent *event)
{
    refresh();
    QWidget::showEvent(event);
}

void KukuCard::hideEvent(QHideEvent *event)
{
    m_midnight->stop();
    // Opened again, the card is the child's: the parent's page waits for another hold.
    showParentPage(false);
    QWidget::hideEvent(event);
}

void KukuCard::keyPressEvent(QKeyEvent *event)
{
    // As a dialog closes; the card is only looked at. The parent's page goes back first.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (parentPageShown())
            showParentPage(false);
        else
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool KukuCard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ShowToParent:
        updatePractise();
        // Back at the menu with nothing more said: a test's answers are read now.
        if (!m_bubbleOpen)
            refreshSoon();
        break;
    case QEvent::Hide:
    case QEvent::HideToParent:
        updatePractise();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void KukuCard::bubbleOpened(const QString &, tovikbas::Pose, int)
{
    m_bubbleOpen = true;
    updatePractise();
}

void KukuCard::bubbleClosed()
{
    m_bubbleOpen = false;
    updatePractise();
    // Back at the menu panel, the drill is over or about to be.
    if (m_drills.atMenu())
        refreshSoon();
}

void KukuCard::questionPosed(qint16, qint16, bool)
{
    // A timed test's stopwatch would count the read; the card catches up at its end.
    if (m_drills.testRunning())
        return;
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
                    refresh();
            },
            Qt::QueuedConnection);
}

QString KukuCard::whyNoDrill() const
{
    if (m_drills.canStartDrill())
        return QString();
    // The questions are the child's own doing; anything else she only waits for.
    return tovikbas::stage().answering() ? QStringLiteral("もんだいを おわってから ね")
                                 : QStringLiteral("いまは まってね");
}

void KukuCard::showWhy(QPushButton *button, QLabel *why, const QString &reason,
                       const QString &otherwise)
{
    why->setText(reason);
    why->setAccessibleName(reason);
    button->setToolTip(reason.isEmpty() ? otherwise : reason);
    button->setAccessibleDescription(button->toolTip());
}

void KukuCard::updatePractise()
{
    const QString drill = whyNoDrill();
    // The level may have changed since the record was read.
    const bool anyLeft = tovikbas::PracticeSize(m_states, tovikbas::state().AnkiLevel) > 0;
    m_cmdPractise->setEnabled(drill.isEmpty() && anyLeft);
    QString practise = drill;
    if (practise.isEmpty() && !anyLeft) {
        const bool allKnown = std::all_of(m_states.begin(), m_states.end(), [](auto state) {
            return state == tovikbas::FactState::Known;
        });
        // Facts never asked beyond the level wait for a higher one.
        practise = allKnown ? QStringLiteral("ぜんぶ はなまる！")
                            : QStringLiteral("この レベルは ぜんぶ はなまる！");
    }
    showWhy(m_cmdPractise, m_lblPractiseWhy, practise, QString());
    m_fraParents->childRow()->showDrillState();

    m_cmdMeijin->setEnabled(drill.isEmpty() && m_meijinOpen);
    QString meijin = drill;
    if (!m_meijinOpen)
        meijin = QStringLiteral("バラバラ ごうかくで ひらくよ");
    showWhy(m_cmdMeijin, m_lblMeijinWhy, meijin, m_lblMeijin->accessibleName());
    // The tooltip says exactly which are missing, where the label has room for less.
    if (!m_meijinOpen) {
        m_cmdMeijin->setToolTip(m_meijinMissing);
        m_cmdMeijin->setAccessibleDescription(m_meijinMissing);
    }
    m_cmdLesson->setEnabled(drill.isEmpty());
}

void KukuCard::showLessonDays(const QDate &today)
{
    const ganbari::Month month = ganbari::ReadMonth(today);
    m_ganbari->setMonth(month);
    m_lessonFigures->setMonth(month);
    m_lblParentLessons->setText(QStringLiteral("きょうの くく：%1月は %2日・合わせて %3分")
                                        .arg(month.first.month())
                                        .arg(month.daysDone())
                                        .arg(month.minutes));
    m_lblParentLessons->setAccessibleName(m_lblParentLessons->text());
    paper()->setLessonMonth(month);
}

void KukuCard::showMeijin(const platform::RecordSummary &record)
{
    QStringList missing;
    for (qint16 table = 1; table <= 9; ++table) {
        for (int kind = 0; kind < tovikbas::TableKinds; ++kind) {
            const auto &best =
                    record.tests[size_t(tovikbas::TestIndex(table, tovikbas::TestKind(kind)))];
            m_passed[size_t(tovikbas::TestIndex(table, tovikbas::TestKind(kind)))] = best.passed;
            m_bestMs[size_t(tovikbas::TestIndex(table, tovikbas::TestKind(kind)))] = best.bestMs;
        }
        if (!record.tests[size_t(tovikbas::TestIndex(table, tovikbas::TestKind::Barabara))].passed)
            missing << QString::number(table);
    }
    m_meijinOpen = missing.isEmpty();
    const platform::TestBest &meijin = record.tests[size_t(tovikbas::MeijinIndex)];
    QString text;
    if (meijin.passed)
        text = QStringLiteral("めいじん ごうかく！\n") + tovikbas::SecondsText(meijin.bestMs);
    else if (m_meijinOpen)
        text = QStringLiteral("めいじんに ちょうせん できるよ！");
    else
        text = QStringLiteral("めいじんまで あと\nバラバラ ") + missing.join(QStringLiteral("・"))
                + QStringLiteral("のだん");
    m_lblMeijin->setText(text);
    m_lblMeijin->setAccessibleName(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    m_meijinMissing = m_meijinOpen ? QString() : m_lblMeijin->accessibleName();
    updatePractise();
}

void KukuCard::showParentTests(bool shown)
{
    m_parentTests->setVisible(shown);
    if (shown) {
        m_parentTests->raise();
        m_cmdParentView->raise();
    }
    // What the tests cover is hidden too, so that a screen reader reads only what is seen.
    const bool figures = !shown && m_fraParents->lblNoRecord()->isHidden();
    m_fraParents->chart()->setVisible(figures);
    for (QLabel *label :
         m_fraParents->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->objectName().startsWith(QLatin1String("lblMissed")))
            label->setVisible(!shown
                              && (figures || label->objectName() != QLatin1String("lblMissed")));
    }
    m_cmdParentView->setText(shown ? QStringLiteral("練習の記録を見る")
                                   : QStringLiteral("テストの記録を見る"));
}

void KukuCard::offerTests(qint16 table)
{
    QWidget *label = m_grid->rowLabel(table);
    m_mnuTests->clear();
    const bool can = m_drills.canStartDrill();
    const QString why = whyNoDrill();
    for (int kind = 0; kind < tovikbas::TableKinds; ++kind) {
        const auto k = tovikbas::TestKind(kind);
        const size_t index = size_t(tovikbas::TestIndex(table, k));
        QString text = tovikbas::KindName(k);
        if (m_passed[index])
            text += QStringLiteral("　ごうかく ") + tovikbas::SecondsText(m_bestMs[index]);
        QAction *action = m_mnuTests->addAction(text);
        action->setObjectName(QStringLiteral("test_%1").arg(kind));
        action->setEnabled(can);
        if (!can) {
            action->setToolTip(why);
            action->setStatusTip(why);
            action->setWhatsThis(why);
        }
        platform::ConnectHandler(action, &QAction::triggered, this,
                                 [this, table, k] { m_drills.startTest(table, k); });
    }
    if (!can) {
        // Greyed-out items say nothing by themselves: a line under them says why.
        m_mnuTests->addSeparator();
        QAction *reason = m_mnuTests->addAction(why);
        reason->setObjectName(QStringLiteral("testsWhy"));
        reason->setEnabled(false);
    }
    m_mnuTests->setTitle(QStringLiteral("%1のだん テスト").arg(table));
    m_mnuTests->popup(label->mapToGlobal(QPoint(0, label->height())));
}

void KukuCard::cmdMeijin_Click()
{
    m_drills.startTest(0, tovikbas::TestKind::Meijin);
}

void KukuCard::fitPages()
{
    // One size for both pages, so that the window stays where the child left it.
    const int height = std::max(m_childHeight, m_parentPage->layOut() + BottomMargin);
    uiscale::SetGeometry(m_childPage, QRect(0, 0, Width, height));
    uiscale::SetGeometry(m_parentPage, QRect(0, 0, Width, height));
    uiscale::SetFixedSize(this, QSize(Width, height));
}

bool KukuCard::parentPageShown() const
{
    return !m_parentPage->isHidden();
}

void KukuCard::showParentPage(bool shown)
{
    if (shown == parentPageShown())
        return;
    const bool focusInside = m_parentPage->isAncestorOf(QApplication::focusWidget());
    m_parentPage->setVisible(shown);
    m_childPage->setVisible(!shown);
    if (shown)
        m_parentPage->cmdBack()->setFocus();
    else if (focusInside)
        m_cmdParents->setFocus();
}

void KukuCard::showGanbari(bool shown)
{
    m_ganbari->setVisible(shown);
    m_grid->setVisible(!shown);
    m_cmdGanbari->setText(shown ? QStringLiteral("くくカードに もどる")
                                : QStringLiteral("がんばりカード"));
}

void KukuCard::lessonEnded(bool finished)
{
    // Today's stamp, shown as soon as it is there.
    if (finished) {
        showGanbari(true);
        if (!isHidden())
            refresh();
    }
}

void KukuCard::cmdLesson_Click()
{
    m_drills.startLesson();
}

void KukuCard::cmdPractise_Click()
{
    m_drills.startPractice();
}
