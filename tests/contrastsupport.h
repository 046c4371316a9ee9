#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

class QWidget;

// How well a text stands out from what is behind it, as WCAG 2 measures it: the relative
// luminance of each colour and the ratio of the two, from 1 (none) to 21 (black on white).
// Body text wants 4.5 or more.
namespace contrastsupport {

constexpr double Readable = 4.5;

double relativeLuminance(const QColor &colour);
double contrastRatio(const QColor &text, const QColor &background);

// The colour the widget draws its text in: a button's button text, anything else's window
// text.
QColor textColour(const QWidget *widget);
// What shows behind the widget's text in a picture of its window (window->grab()): the
// colour most of its pixels have, wherever the background comes from (a panel, a button's
// face, a picture painted under it).
QColor backgroundBehind(const QWidget *widget, const QImage &window);

struct ShownText
{
    const QWidget *widget = nullptr;
    QString text;
    QColor ink;
    QColor ground;
    double ratio = 0;
    // "lblMeijin "めいじんまで あと…" #ffff80 on #004000: 12.3"
    QString describe() const;
};
// Every label and button under the window top that shows a text now, enabled ones only (a
// greyed-out button may be faint), each with its colours and their ratio.
QList<ShownText> shownTexts(const QWidget *top);

} // namespace contrastsupport
