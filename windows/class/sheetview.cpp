/*
 * Draws a class's sheet in a widget of fixed size and turns a click on a row into a child's id.
 * Painting and clicking both take their geometry from layout(), so a click meets the row that is
 * seen there.
 */
#include "sheetview.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr qreal LinesBesideRows = 1.6 + 2 + 1.4;

} // namespace

SheetView::SheetView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SheetView"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("九九検定表"));
}

void SheetView::setSheet(const classsheetpaper::SheetPaper &sheet)
{
    m_sheet = sheet;
    const int rows = std::max<int>(1, int(m_sheet.rows.size()));
    // 30 rows give 24 * 35 + 8 = 848; the 8 is the margin of 4 on each side that layout() leaves.
    // An empty sheet is sized as one row.
    setFixedSize(SheetWidth, int(RowHeight * (rows + LinesBesideRows)) + 8);
    QStringList names;
    for (const classsheetpaper::SheetRow &row : std::as_const(m_sheet.rows))
        names << QStringLiteral("%1 %2 のこり%3").arg(row.number).arg(row.name).arg(row.left());
    setAccessibleDescription(names.join(QLatin1Char('\n')));
    update();
}

classsheetpaper::SheetLayout SheetView::layout() const
{
    const int rows = std::max<int>(1, int(m_sheet.rows.size()));
    return classsheetpaper::LayoutFor(
            QRectF(4, 4, SheetWidth - 8, RowHeight * (rows + LinesBesideRows)), rows);
}

void SheetView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    classsheetpaper::DrawSheet(painter, layout(), m_sheet);
}

void SheetView::mouseReleaseEvent(QMouseEvent *event)
{
    // Takes the real number of rows, not the minimum of one that layout() uses.
    const int row = layout().rowAt(event->position(), int(m_sheet.rows.size()));
    if (event->button() != Qt::LeftButton || row < 0)
        return;
    // Stored before the signal, which carries no id.
    m_clicked = m_sheet.rows.at(row).child;
    emit childClicked();
}
