#include "striplabel.h"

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
    QStringList rows = text().split(QLatin1Char('\n'));
    // Captions break at CR LF.
    for (QString &row : rows) {
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
    }
    const qreal rowHeight = QFontMetricsF(font()).height();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QRectF box(0, i * m_rowPitch, width(), rowHeight);
        painter.drawText(box, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop, rows[i]);
    }
}
