#include "striplabel.h"

#include <QPainter>
#include <QRegularExpression>

StripLabel::StripLabel(qreal rowPitch, QWidget *parent) : QLabel(parent), m_rowPitch(rowPitch)
{
    setTextFormat(Qt::PlainText);
}

void StripLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n"));
    const QStringList rows = text().split(lineEnd);
    const qreal rowHeight = QFontMetricsF(font()).height();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QRectF box(0, i * m_rowPitch, width(), rowHeight);
        painter.drawText(box, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop, rows[i]);
    }
}
