// Reads the lower display strip of a screenshot of the main window, the way a child reads
// it: glyph by glyph. The digits are learnt from the program's own presentation of the
// 1-table, whose rows end in the digits 1 to 9, so no font or rendering is assumed.
//
//   readstrip learn DIR DIGIT SHOT   the last glyph of the strip is DIGIT; kept in DIR
//   readstrip question DIR SHOT      prints "a b" for a question "a×b＝ ？"
//   readstrip red SHOT               prints how many pixels of the red circle's ring are lit
//   readstrip colour SHOT X Y        prints the colour of one pixel as RRGGBB
#include <QColor>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

constexpr int TwipsPerPixel = 15;

QRect twips(int left, int top, int width, int height)
{
    return QRect(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel,
                 height / TwipsPerPixel);
}

// Inside the lower strip's sunken border.
const QRect LowerStrip = twips(240, 1440, 8655, 975).adjusted(3, 3, -3, -3);
// The red circle of the challenge panel, once the panel stands in the menu panel's place,
// below the panel's own red caption.
const QRect Circle = twips(5760 + 840, 2640 + 120, 2055, 2055).adjusted(0, 20, 0, 0);

// The strip's text is light (#80FFFF) on dark green (#004000).
bool ink(QRgb pixel)
{
    return qGreen(pixel) > 160;
}

// The ink of one column of the strip, as a box; null where the column is blank.
QRect inkIn(const QImage &shot, int x)
{
    QRect box;
    for (int y = LowerStrip.top(); y <= LowerStrip.bottom(); ++y) {
        if (ink(shot.pixel(x, y)))
            box |= QRect(x, y, 1, 1);
    }
    return box;
}

// The glyphs left to right, each as the box of its ink; blanks between them are no glyph.
QList<QRect> glyphs(const QImage &shot)
{
    QList<QRect> found;
    QRect glyph;
    for (int x = LowerStrip.left(); x <= LowerStrip.right() + 1; ++x) {
        const QRect column = x <= LowerStrip.right() ? inkIn(shot, x) : QRect();
        if (!column.isNull()) {
            glyph |= column;
        } else if (!glyph.isNull()) {
            found << glyph;
            glyph = QRect();
        }
    }
    return found;
}

// A glyph as a small grey picture of fixed size, so that glyphs drawn a pixel apart compare.
QImage normalised(const QImage &shot, const QRect &glyph)
{
    QImage grey(glyph.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x)
            grey.setPixel(x, y, qGray(0, qGreen(shot.pixel(glyph.x() + x, glyph.y() + y)), 0));
    }
    return grey.scaled(24, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

double distance(const QImage &a, const QImage &b, double aspectA, double aspectB)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    }
    // A narrow 1 and a wide 4 must not meet by stretching.
    return sum / (a.width() * a.height()) + 100 * std::abs(aspectA - aspectB);
}

double aspect(const QRect &glyph)
{
    return double(glyph.width()) / glyph.height();
}

std::optional<int> recognise(const QDir &dir, const QImage &shot, const QRect &glyph)
{
    const QImage seen = normalised(shot, glyph);
    int best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    double second = bestDistance;
    for (int digit = 1; digit <= 9; ++digit) {
        QImage known(dir.filePath(QStringLiteral("digit%1.png").arg(digit)));
        if (known.isNull())
            return std::nullopt;
        const double knownAspect = known.text(QStringLiteral("aspect")).toDouble();
        const double d = distance(seen, known.convertToFormat(QImage::Format_Grayscale8),
                                  aspect(glyph), knownAspect);
        if (d < bestDistance) {
            second = bestDistance;
            bestDistance = d;
            best = digit;
        } else if (d < second) {
            second = d;
        }
    }
    std::fprintf(stderr, "readstrip: read %d (distance %.1f, next %.1f)\n", best, bestDistance,
                 second);
    return best;
}

int fail(const char *why)
{
    std::fprintf(stderr, "readstrip: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    QTextStream out(stdout);
    if (args.size() == 4 && args[0] == QLatin1String("learn")) {
        const QImage shot(args[3]);
        if (shot.isNull())
            return fail("cannot read the screenshot");
        const QList<QRect> found = glyphs(shot);
        // "1×m＝m": five glyphs.
        if (found.size() != 5)
            return fail(
                    qPrintable(QStringLiteral("%1 glyphs where a row has 5").arg(found.size())));
        QImage digit = normalised(shot, found.last());
        digit.setText(QStringLiteral("aspect"), QString::number(aspect(found.last())));
        QDir().mkpath(args[1]);
        if (!digit.save(QDir(args[1]).filePath(QStringLiteral("digit%1.png").arg(args[2]))))
            return fail("cannot keep the digit");
        return 0;
    }
    if (args.size() == 3 && args[0] == QLatin1String("question")) {
        const QImage shot(args[2]);
        if (shot.isNull())
            return fail("cannot read the screenshot");
        const QList<QRect> found = glyphs(shot);
        // "a×b＝ ？": five glyphs, the blank being no glyph.
        if (found.size() != 5)
            return fail(qPrintable(
                    QStringLiteral("%1 glyphs where a question has 5").arg(found.size())));
        const QDir dir(args[1]);
        const auto a = recognise(dir, shot, found[0]);
        const auto b = recognise(dir, shot, found[2]);
        if (!a || !b)
            return fail("the digits have not been learnt");
        out << *a << ' ' << *b << '\n';
        return 0;
    }
    if (args.size() == 2 && args[0] == QLatin1String("red")) {
        const QImage shot(args[1]);
        if (shot.isNull())
            return fail("cannot read the screenshot");
        // Only on the ring itself: the answer box inside it shows a missed answer in red.
        const QPointF centre = QRectF(twips(5760 + 840, 2640 + 120, 2055, 2055)).center();
        const qreal radius = 2055.0 / TwipsPerPixel / 2;
        int lit = 0;
        for (int y = Circle.top(); y <= Circle.bottom(); ++y) {
            for (int x = Circle.left(); x <= Circle.right(); ++x) {
                const QRgb p = shot.pixel(x, y);
                const qreal away = std::hypot(x - centre.x(), y - centre.y());
                if (std::abs(away - radius) <= 5 && qRed(p) > 200 && qGreen(p) < 80
                    && qBlue(p) < 80)
                    ++lit;
            }
        }
        out << lit << '\n';
        return 0;
    }
    if (args.size() == 4 && args[0] == QLatin1String("colour")) {
        const QImage shot(args[1]);
        const QPoint at(args[2].toInt(), args[3].toInt());
        if (!shot.valid(at))
            return fail("no such pixel in the screenshot");
        out << QColor(shot.pixel(at)).name().mid(1) << '\n';
        return 0;
    }
    return fail("usage: readstrip learn DIR DIGIT SHOT | question DIR SHOT | red SHOT | colour "
                "SHOT X Y");
}
