#include "parentsection.h"

#include "childrow.h"
#include "daychart.h"
#include "recordnotice.h"
#include "windows/class/teacherwindow.h"
#include "windows/elements/elements.h"
#include "windows/elements/uiscale.h"
#include "windows/elements/windowfonts.h"
#include "windows/paper/paperbuttons.h"

#include "drill/factstates.h"
#include "drill/rules/practiceorder.h"
#include "drill/tovikbas.h"
#include "platform/handlers.h"
#include "platform/record/recordstore.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <numeric>

using elements::SetUpLabel;

namespace {

constexpr int PaperHeight = 32;

const QColor White(0xFF, 0xFF, 0xFF);
const QColor DarkGreen(0x00, 0x40, 0x00);
const QColor Yellow(0xFF, 0xFF, 0x80);

constexpr int ChildRowHeight = 46;
constexpr int NoticeHeight = 58;

const QString NoRecordText = QStringLiteral("記録を保存できないため、ここには何も出ません。"
                                            "練習はいつもどおりできます。");
// A copy that could not hand over to the one that runs elsewhere (another session, say).
const QString HeldElsewhereText =
        QStringLiteral("記録は、ほかで動いている tovik が使っています。この画面の答えは何も"
                       "記録されません。ほかの tovik を閉じてから、開きなおしてください。");

QString noRecordText(const platform::RecordSummary &record)
{
    if (record.heldElsewhere)
        return HeldElsewhereText;
    if (!record.readError.isEmpty())
        return RecordNotice::readFailedText(record.readError);
    return NoRecordText;
}

} // namespace

ParentSection::ParentSection(const QSize &size, QWidget *parent)
    : CaptionPanel(QStringLiteral("答えの記録"), DarkGreen, Yellow, parent)
{
    // For the parent, so in the words a parent reads; the child's parts stay in kana.
    setObjectName(QStringLiteral("fraParents"));
    setFont(windowfonts::Font(windowfonts::Gothic, 9.75, true));
    resize(size);

    const int panelWidth = size.width();
    m_chart = new DayChart(this);
    const int top = 20;
    const int bottom = size.height() - PaperHeight - ChildRowHeight - 8;
    m_chart->setGeometry(8, top, 340, bottom - top);

    const QFont listFont = windowfonts::Font(windowfonts::Gothic, 9.75);
    const int listLeft = 364;
    const int listWidth = panelWidth - listLeft - 10;
    m_lblMissed =
            SetUpLabel(new QLabel(this), "lblMissed", QStringLiteral("まちがいの多い九九"), Yellow,
                       listFont, QRect(listLeft, 20, listWidth, 18), Qt::AlignLeft, false);
    const QFont factFont = windowfonts::Font(windowfonts::Gothic, 11, true);
    for (int rank = 0; rank < 5; ++rank) {
        const QRect row(listLeft + 6, 40 + rank * 22, listWidth - 6, 20);
        m_lblMissedFact[size_t(rank)] =
                SetUpLabel(new QLabel(this),
                           QStringLiteral("lblMissedFact_%1").arg(rank).toLatin1().constData(),
                           QString(), White, factFont, row, Qt::AlignLeft, false);
        m_lblMissedCount[size_t(rank)] =
                SetUpLabel(new QLabel(this),
                           QStringLiteral("lblMissedCount_%1").arg(rank).toLatin1().constData(),
                           QString(), QColor(0xFF, 0xC0, 0xFF), listFont, row.adjusted(0, 0, -8, 0),
                           Qt::AlignRight, false);
    }
    m_lblNoRecord = SetUpLabel(new QLabel(this), "lblNoRecord", NoRecordText, White, listFont,
                               QRect(16, 40, panelWidth - 32, 60));
    m_lblNoRecord->hide();

    m_childRow = new ChildRow(this);
    m_childRow->setGeometry(10, bottom + 4, panelWidth - 20, ChildRowHeight);

    // Paper and files at the foot, for the whole family's record.
    m_paper = new PaperButtons(this);
    m_paper->setGeometry(12, bottom + ChildRowHeight + 4, panelWidth - 22, PaperHeight);
    // The teacher's page of a class: behind the parent's page's hold already. At the children's
    // row's right end, clear of its own buttons (記録を消す ends at 574).
    m_cmdTeacher = new QPushButton(QStringLiteral("先生用（クラス）"), this);
    m_cmdTeacher->setObjectName(QStringLiteral("cmdTeacher"));
    m_cmdTeacher->setFont(windowfonts::Font(windowfonts::Gothic, 9));
    m_cmdTeacher->setGeometry(panelWidth - 10 - 104, bottom + 4, 104, 24);
    m_cmdTeacher->setFocusPolicy(Qt::StrongFocus);
    platform::ConnectHandler(m_cmdTeacher, &QPushButton::clicked, this,
                             [] { TeacherWindow::openFor(tovikbas::form1()); });
    m_plainHeight = size.height();
    m_lblRecordNotice = new RecordNotice(this);
    m_lblRecordNotice->setFont(listFont);
    // Set apart from the chart above it: it is news, not part of the figures.
    elements::SetColours(m_lblRecordNotice, Yellow, QColor(0x10, 0x58, 0x10));
    m_lblRecordNotice->setGeometry(10, m_plainHeight - 2, panelWidth - 20, NoticeHeight - 8);
}

void ParentSection::showRecord(const platform::RecordSummary &record)
{
    m_paper->setStates(tovikbas::FactStates(record));
    m_paper->setRecordTests(record);
    m_paper->setRecordAvailable(record.available);
    uiscale::Resize(this,
                    QSize(uiscale::BaseGeometry(this).width(),
                          m_plainHeight + (m_lblRecordNotice->tell(record) ? NoticeHeight : 0)));
    m_lblNoRecord->setText(noRecordText(record));
    m_lblNoRecord->setVisible(!record.available);
    m_chart->setVisible(record.available);
    m_lblMissed->setVisible(record.available);
    m_childRow->setVisible(record.available);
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
}
