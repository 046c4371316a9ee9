#include "contrastsupport.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>
#include <QWidget>

#include <cmath>

namespace contrastsupport {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
            + 0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor &text, const QColor &background)
{
    const double a = relativeLuminance(text);
    const double b = relativeLuminance(background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor textColour(const QWidget *widget)
{
    if (qobject_cast<const QAbstractButton *>(widget))
        return widget->palette().color(QPalette::Active, QPalette::ButtonText);
    return widget->palette().color(QPalette::Active, widget->foregroundRole());
}

QColor backgroundBehind(const QWidget *widget, const QImage &window)
{
    // Inside a button's frame; a face shaded from top to bottom is one colour to the eye, so
    // colours are counted in bands, and the band most pixels fall in gives its mean.
    const QRect place = QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size())
                                .adjusted(2, 2, -2, -2)
            & window.rect();
    struct Band
    {
        int count = 0;
        qint64 red = 0;
        qint64 green = 0;
        qint64 blue = 0;
    };
    QHash<QRgb, Band> bands;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x) {
            const QRgb pixel = window.pixel(x, y);
            Band &band = bands[pixel & 0xF0F0F0u];
            ++band.count;
            band.red += qRed(pixel);
            band.green += qGreen(pixel);
            band.blue += qBlue(pixel);
        }
    }
    const Band *most = nullptr;
    for (auto it = bands.cbegin(); it != bands.cend(); ++it) {
        if (!most || it->count > most->count)
            most = &*it;
    }
    if (!most)
        return Qt::white;
    return QColor(int(most->red / most->count), int(most->green / most->count),
                  int(most->blue / most->count));
}

QString ShownText::describe() const
{
    return QStringLiteral("%1 \"%2\" %3 on %4: %5")
            .arg(widget ? widget->objectName() : QString(), text, ink.name(), ground.name())
            .arg(ratio, 0, 'f', 2);
}

QList<ShownText> shownTexts(const QWidget *top)
{
    const QImage window = const_cast<QWidget *>(top)->grab().toImage();
    QList<ShownText> texts;
    for (const QWidget *widget : top->findChildren<QWidget *>()) {
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            text = label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            text = button->text();
        if (text.trimmed().isEmpty())
            continue;
        ShownText shown;
        shown.widget = widget;
        shown.text = text;
        shown.ink = textColour(widget);
        shown.ground = backgroundBehind(widget, window);
        shown.ratio = contrastRatio(shown.ink, shown.ground);
        texts << shown;
    }
    return texts;
}

} // namespace contrastsupport
