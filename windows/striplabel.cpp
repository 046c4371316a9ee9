#include "striplabel.h"

#include "elements.h"

#include <QPainter>

StripLabel::StripLabel(qreal rowPitch, QWidget *parent) : QLabel(parent), m_rowPitch(rowPitch)
{
    setTextFormat(Qt::PlainText);
}

void StripLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QStringList rows = elements::CaptionLines(text());
    const qreal rowHeight = QFontMetricsF(font()).height();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QRectF box(0, i * m_rowPitch, width(), rowHeight);
        painter.drawText(box, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop, rows[i]);
    }
}
