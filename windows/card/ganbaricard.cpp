#include "ganbaricard.h"

#include "daycell.h"
#include "windows/elements/elements.h"
#include "windows/elements/windowfonts.h"
#include "platform/wallclock.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr int Padding = 6;
constexpr int TitleHeight = 22;
constexpr int RunHeight = 20;
constexpr int WeekdayHeight = 16;
constexpr int GridTop = Padding + TitleHeight + RunHeight + WeekdayHeight;

} // namespace

GanbariCard::GanbariCard(const QSize &size, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ganbariCard"));
    setFixedSize(size);
    const int CellWidth = (size.width() - 2 * Padding) / 7;
    const int CellHeight = (size.height() - GridTop - Padding) / 6;
    const int inner = width() - 2 * Padding;
    m_lblTitle = elements::SetUpLabel(
            new QLabel(this), "lblGanbariTitle", QString(), QColor(0x80, 0x30, 0x00),
            windowfonts::Font(windowfonts::Gothic, 12, true),
            QRect(Padding, Padding, inner, TitleHeight), Qt::AlignHCenter);
    m_lblRun = elements::SetUpLabel(
            new QLabel(this), "lblGanbariRun", QString(), QColor(0xD0, 0x20, 0x50),
            windowfonts::Font(windowfonts::Gothic, 9.75, true),
            QRect(Padding, Padding + TitleHeight, inner, RunHeight), Qt::AlignHCenter);
    const QFont small = windowfonts::Font(windowfonts::Gothic, 8.25);
    for (int column = 0; column < 7; ++column) {
        const QColor colour = column == 0 ? QColor(0xD0, 0x20, 0x20)
                : column == 6             ? QColor(0x20, 0x50, 0xD0)
                                          : QColor(0x40, 0x40, 0x40);
        m_weekdays[size_t(column)] = elements::SetUpLabel(
                new QLabel(this),
                QStringLiteral("lblWeekday_%1").arg(column).toLatin1().constData(),
                ganbari::WeekdayName(column), colour, small,
                QRect(Padding + column * CellWidth, GridTop - WeekdayHeight, CellWidth,
                      WeekdayHeight),
                Qt::AlignHCenter);
    }
    const QFont number = windowfonts::Font(windowfonts::Gothic, 11);
    for (int i = 0; i < 42; ++i) {
        auto *cell = new DayCell(i, this);
        cell->setFont(number);
        cell->setGeometry(Padding + (i % 7) * CellWidth, GridTop + (i / 7) * CellHeight, CellWidth,
                          CellHeight);
        m_cells[size_t(i)] = cell;
    }
    ganbari::Month none;
    none.today = platform::WallToday();
    none.first = QDate(none.today.year(), none.today.month(), 1);
    setMonth(none);
}

void GanbariCard::setMonth(const ganbari::Month &month)
{
    m_month = month;
    m_lblTitle->setText(ganbari::Title(month.first));
    m_lblRun->setText(ganbari::RunText(month.run));
    m_lblRun->setAccessibleName(m_lblRun->text());
    const int lead = ganbari::ColumnOf(month.first);
    const int days = month.first.daysInMonth();
    for (int i = 0; i < 42; ++i) {
        const int index = i - lead;
        DayCell *cell = m_cells[size_t(i)];
        if (index < 0 || index >= days) {
            cell->setDay(QDate(), false, false);
            cell->hide();
            continue;
        }
        const QDate day = month.first.addDays(index);
        cell->setDay(day, month.done(day), day == month.today);
        cell->show();
    }
}

DayCell *GanbariCard::cellOf(const QDate &day) const
{
    if (!m_month.first.isValid() || day.year() != m_month.first.year()
        || day.month() != m_month.first.month())
        return nullptr;
    return m_cells[size_t(ganbari::ColumnOf(m_month.first) + day.day() - 1)];
}

void GanbariCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xFF, 0xB0, 0x40), 2));
    painter.setBrush(QColor(0xFF, 0xF4, 0xD6));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}
