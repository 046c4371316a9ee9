#include "scaledmenustyle.h"

#include "uiscale.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include <cmath>

namespace {

QRect baseRect(const QRect &scaled, qreal factor)
{
    const int left = qRound(scaled.x() / factor);
    const int top = qRound(scaled.y() / factor);
    return QRect(left, top, qRound((scaled.x() + scaled.width()) / factor) - left,
                 qRound((scaled.y() + scaled.height()) / factor) - top);
}

} // namespace

ScaledMenuStyle::ScaledMenuStyle(QStyle *base) : QProxyStyle(base)
{
    setObjectName(QStringLiteral("scaledMenuStyle"));
}

ScaledMenuStyle *ScaledMenuStyle::Instance()
{
    static QPointer<ScaledMenuStyle> style;
    if (!style) {
        // The same style as the rest of the program, of its own: a proxy owns its base.
        QStyle *base = QStyleFactory::create(QApplication::style()->name());
        style = new ScaledMenuStyle(base);
        style->setParent(qApp);
    }
    return style;
}

int ScaledMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                                 const QWidget *widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuPanelWidth:
    case PM_MenuScrollerHeight:
    case PM_MenuTearoffHeight:
    case PM_MenuDesktopFrameWidth:
    case PM_SubMenuOverlap:
        return widget ? qRound(base * uiscale::Factor(widget)) : base;
    default:
        return base;
    }
}

QSize ScaledMenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                        const QSize &size, const QWidget *widget) const
{
    const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
    const qreal factor = widget ? uiscale::Factor(widget) : 1.0;
    if (type != CT_MenuItem || factor == 1.0)
        return base;
    // The menu measures its items in its own font, which stays at the base size.
    return QSize(qRound(base.width() * factor), qRound(base.height() * factor));
}

void ScaledMenuStyle::drawControl(ControlElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const
{
    const qreal factor = widget ? uiscale::Factor(widget) : 1.0;
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (factor == 1.0 || !item || (element != CE_MenuItem && element != CE_MenuEmptyArea)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Drawn at the base size on a painter that makes it larger: text, marks and lines alike.
    QStyleOptionMenuItem atBase(*item);
    atBase.rect = baseRect(item->rect, factor);
    painter->save();
    painter->scale(factor, factor);
    QProxyStyle::drawControl(element, &atBase, painter, widget);
    painter->restore();
}
