#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The marks of the くくカード, drawn as paths so they stay sharp at any scale.
namespace carddrawing {

// The teacher's はなまる: a spiral that grows into a ring of petals, filling box.
QPainterPath Hanamaru(const QRectF &box);
// An open ring with an arrow head: round once more.
QPainterPath AgainRing(const QRectF &box);
// A cherry blossom of five notched petals, filling box.
QPainterPath Sakura(const QRectF &box);

// Text as a path, centred in box, so that it can carry a halo.
QPainterPath CentredText(const QString &text, const QFont &font, const QRectF &box);
// Text with a soft edge of halo colour around it, legible over any mark.
void HaloText(QPainter &painter, const QPainterPath &text, const QColor &ink, const QColor &halo,
              qreal haloWidth);

} // namespace carddrawing
