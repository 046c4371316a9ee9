#include "kukucell.h"

#include "windows/elements/carddrawing.h"
#include "windows/elements/windowfonts.h"

#include <QPainter>
#include <QPainterPath>

#include <optional>

using tovikbas::FactState;

namespace {

const QColor Board(0x00, 0x40, 0x00);
const QColor HanamaruRed(0xE8, 0x1E, 0x2C);
const QColor AgainPink(0xE8, 0x6A, 0x9A);
const QColor AgainFill(0xFF, 0xE2, 0xEE);
// Petals small enough for the equation to fit inside their ring.
constexpr double RoomyPetals = 0.13;

QRectF innerBox(const QSize &size)
{
    return QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
}

// The marks, the same in every cell of a size, so made once for all of them.
struct Marks
{
    QPainterPath flower;
    QPainterPath again;
};

Marks makeMarks(const QSize &size)
{
    const QRectF box = innerBox(size);
    Marks marks;
    marks.flower = carddrawing::Stroke(
            carddrawing::Hanamaru(box.adjusted(1.5, 1, -1.5, -1), RoomyPetals), 1.4);
    const QRectF ring = box.adjusted(box.width() * 0.09, box.height() * 0.14, -box.width() * 0.09,
                                     -box.height() * 0.14);
    marks.again = carddrawing::Stroke(carddrawing::AgainRing(ring), 1.8);
    return marks;
}

// The grid's cells share one set, made again only when おおきさ gives them another size.
const Marks &gridMarks(const QSize &size)
{
    static QSize madeFor;
    static Marks marks;
    if (size != madeFor) {
        marks = makeMarks(size);
        madeFor = size;
    }
    return marks;
}

} // namespace

KukuCell::KukuCell(qint16 a, qint16 b, QWidget *parent) : QWidget(parent), m_a(a), m_b(b)
{
    setObjectName(QStringLiteral("cell_%1_%2").arg(a).arg(b));
    setFont(windowfonts::Font(windowfonts::Gothic, 11, true));
    setState(FactState::NotYet);
}

QString KukuCell::equation() const
{
    return QStringLiteral("%1×%2").arg(m_a).arg(m_b);
}

void KukuCell::setState(FactState state)
{
    const bool first = accessibleName().isEmpty();
    if (state == m_state && !first)
        return;
    m_state = state;
    nameForScreenReader();
    update();
}

void KukuCell::setLoneSample(bool lone)
{
    m_loneSample = lone;
    nameForScreenReader();
}

void KukuCell::nameForScreenReader()
{
    // A screen reader counts the facts of the card: a sample is none of them.
    setAccessibleName(m_loneSample
                              ? tovikbas::FactStateName(m_state) + QStringLiteral("の しるし")
                              : equation() + QLatin1Char(' ') + tovikbas::FactStateName(m_state));
}

void KukuCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF box = innerBox(size());
    const qreal radius = box.height() * 0.22;
    // The equation's outline and its halo are made as they are painted: kept in each of the
    // 81 cells, with the painter's copies of them, they came to two megabytes.
    const QPainterPath text = carddrawing::CentredText(equation(), font(), box);
    // A sample's own marks, with the painter's copies of them, go when it is painted: a second
    // set kept for the legend's few cells cost a quarter of a megabyte.
    std::optional<Marks> own;
    auto marks = [&]() -> const Marks & {
        if (!m_loneSample)
            return gridMarks(size());
        if (!own)
            own = makeMarks(size());
        return *own;
    };
    // The halo keeps the equation legible over a mark; its corners may be cut, as it lies
    // under the text.
    auto paintHalo = [&](const QColor &colour) {
        painter.strokePath(text, QPen(colour, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    };

    switch (m_state) {
    case FactState::NotYet:
        // Nothing yet: an empty box on the board.
        painter.setPen(QPen(QColor(0x5E, 0x9A, 0x5E), 1));
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(text, QColor(0xB8, 0xD8, 0xB8));
        break;
    case FactState::Practising:
        painter.setBrush(QColor(0xFF, 0xF4, 0xB8));
        painter.drawRoundedRect(box, radius, radius);
        painter.fillPath(text, Board);
        break;
    case FactState::Again:
        painter.setBrush(AgainFill);
        painter.drawRoundedRect(box, radius, radius);
        painter.save();
        painter.setClipPath(carddrawing::AroundText(rect(), text.boundingRect()));
        painter.fillPath(marks().again, AgainPink);
        painter.restore();
        paintHalo(AgainFill);
        painter.fillPath(text, QColor(0x80, 0x20, 0x48));
        break;
    case FactState::Known:
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(box, radius, radius);
        // Round the equation, never through it: the flower stops at a plate about the digits.
        painter.save();
        painter.setClipPath(carddrawing::AroundText(rect(), text.boundingRect()));
        painter.fillPath(marks().flower, HanamaruRed);
        painter.restore();
        paintHalo(Qt::white);
        painter.fillPath(text, QColor(0x20, 0x08, 0x08));
        break;
    }
}
