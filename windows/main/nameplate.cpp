#include "nameplate.h"

#include <QPainter>

#include <algorithm>

namespace {

const QColor Plate(0xFF, 0xFF, 0x80);
const QColor Edge(0xFF, 0xC0, 0xFF);
// At the base size the plate is 23 pixels high, its edge 2 and its corners 8.
constexpr qreal BaseHeight = 23;
constexpr qreal EdgeWidth = 2;
constexpr qreal CornerRadius = 8;

} // namespace

NamePlate::NamePlate(QWidget *parent) : QLabel(parent)
{
    // The text keeps clear of the edge, as it would inside a border.
    setMargin(2);
}

void NamePlate::paintEvent(QPaintEvent *event)
{
    // A class's longer names ("髙橋 さくら3") are drawn smaller rather than cut off; a name
    // that fits is drawn by the label as always.
    const QRect room = contentsRect().adjusted(margin(), 0, -margin(), 0);
    const int wide = QFontMetrics(font()).horizontalAdvance(text());
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The edge and corners grow with おおきさ as the plate does.
        const qreal scale = std::max<qreal>(1, height() / BaseHeight);
        const qreal edge = EdgeWidth * scale;
        const QRectF outer = QRectF(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(Edge);
        painter.drawRoundedRect(outer, CornerRadius * scale, CornerRadius * scale);
        painter.setBrush(Plate);
        const qreal inner = std::max<qreal>(0, CornerRadius * scale - edge);
        painter.drawRoundedRect(outer.adjusted(edge, edge, -edge, -edge), inner, inner);
        if (wide > room.width()) {
            QFont smaller = font();
            smaller.setPixelSize(
                    std::max(1, QFontInfo(font()).pixelSize() * room.width() / std::max(1, wide)));
            painter.setFont(smaller);
            painter.setPen(palette().color(foregroundRole()));
            painter.drawText(room, Qt::AlignCenter | Qt::TextSingleLine, text());
            return;
        }
    }
    QLabel::paintEvent(event);
}
