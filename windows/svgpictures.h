#pragma once

class QPixmap;
class QSize;
class QString;

namespace pictures {

// A picture drawn from an SVG source at the screen's pixel ratio.
QPixmap Render(const QString &resource, const QSize &size);

} // namespace pictures
