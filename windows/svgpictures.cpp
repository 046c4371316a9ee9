#include "svgpictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace pictures {

QPixmap Render(const QString &resource, const QSize &size)
{
    return QPixmap::fromImage(RenderImage(resource, size, ScreenRatio()));
}

QImage RenderImage(const QString &resource, const QSize &size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&image);
    // Parts drawn beyond the picture's edge are meant to be cut off there.
    painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(size)));
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

qreal ScreenRatio()
{
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

} // namespace pictures
