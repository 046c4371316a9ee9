#pragma once

#include <QProxyStyle>

// The program's style for its popup menus, drawing each menu at the factor its window is
// drawn at (uiscale): items, margins, check marks and arrows laid out as at the base size
// and drawn larger as a whole. At the base size it is the style itself, pixel for pixel.
class ScaledMenuStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // One for every menu; it lives as long as the program.
    static ScaledMenuStyle *Instance();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

private:
    explicit ScaledMenuStyle(QStyle *base);
};
