#pragma once

#include <QFont>
#include <QRect>

#include <array>

class QLabel;
class QMenu;
class QString;
class QWidget;

// Windows drawn larger as a whole, for a child far from the screen or with weak eyes. The
// windows keep their layout in the pixels of the usual size (the base), and every element
// is placed, sized and lettered at a factor of it; pictures are drawn again at the new
// size, so they stay sharp. Geometry a window changes after it is made goes through the
// functions here, in base pixels, so that it keeps to the factor.
namespace uiscale {

// ふつう, おおきい, とても おおきい.
inline constexpr std::array<qreal, 3> Factors{1.0, 1.5, 2.0};

// The size chosen for every window that follows it. Each is drawn at the largest factor up
// to this one at which it fits on its screen.
void Choose(qreal factor);
qreal Chosen();
// The window takes the chosen size now and whenever another is chosen, as long as it lives.
// Its elements must be made by then; later ones would stay at the base size.
void Follow(QWidget *window);

// The menu, its submenus and their tooltips are drawn at the factor of window whenever the
// menu opens, as long as both live. The menu keeps its font; the style draws it larger.
void FollowMenu(QMenu *menu, const QWidget *window);

// The factor the widget's window is drawn at.
qreal Factor(const QWidget *widget);
// Whether the window, framed, has room on its screen at this factor.
bool Fits(const QWidget *window, qreal factor);
// The largest factor up to wanted at which a window of this base size, framed by
// decoration, has room in area.
qreal FittingFactor(const QSize &base, const QSize &decoration, const QRect &area, qreal wanted);

QRect Scaled(const QRect &base, qreal factor);

// The widget's font as at the base size, for drawing at the base size on a scaled painter.
QFont BaseFont(const QWidget *widget);

// Geometry in base pixels.
QRect BaseGeometry(const QWidget *widget);
void SetGeometry(QWidget *widget, const QRect &base);
void SetTop(QWidget *widget, int top);
void Resize(QWidget *widget, const QSize &base);
// A window's fixed size in base pixels.
void SetFixedSize(QWidget *window, const QSize &base);

// Shows an SVG picture at the label's size, drawn anew whenever the size changes.
void SetPicture(QLabel *label, const QString &resource);
// Puts the picture of one label into another, which takes its size.
void CopyPicture(QLabel *to, const QLabel *from);

} // namespace uiscale
