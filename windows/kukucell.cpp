#include "kukucell.h"

#include "carddrawing.h"
#include "windowfonts.h"

#include <QPainter>

using tovikbas::FactState;

namespace {

const QColor Board(0x00, 0x40, 0x00);
const QColor HanamaruRed(0xE8, 0x1E, 0x2C);
const QColor AgainPink(0xE8, 0x6A, 0x9A);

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

QString KukuCell::StateName(FactState state)
{
    switch (state) {
    case FactState::NotYet:
        return QStringLiteral("まだ");
    case FactState::Practising:
        return QStringLiteral("れんしゅうちゅう");
    case FactState::Again:
        return QStringLiteral("もういちど");
    case FactState::Known:
        return QStringLiteral("はなまる");
    }
    return {};
}

void KukuCell::setState(FactState state)
{
    const bool first = accessibleName().isEmpty();
    if (state == m_state && !first)
        return;
    m_state = state;
    setAccessibleName(equation() + QLatin1Char(' ') + StateName(state));
    update();
}

void KukuCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = box.height() * 0.22;
    if (m_textFor != size()) {
        m_text = carddrawing::CentredText(equation(), font(), box);
        m_textFor = size();
    }
    const QPainterPath &text = m_text;

    switch (m_state) {
    case FactState::NotYet:
        // Nothing yet: an empty box on the board.
        painter.setPen(QPen(QColor(0x5E, 0x9A, 0x5E), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xB8, 0xD8, 0xB8));
        painter.drawPath(text);
        break;
    case FactState::Practising:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFF, 0xF4, 0xB8));
        painter.drawRoundedRect(box, radius, radius);
        painter.setBrush(Board);
        painter.drawPath(text);
        break;
    case FactState::Again: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFF, 0xE2, 0xEE));
        painter.drawRoundedRect(box, radius, radius);
        const QRectF ring = box.adjusted(box.width() * 0.09, box.height() * 0.14,
                                         -box.width() * 0.09, -box.height() * 0.14);
        painter.setPen(QPen(AgainPink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(carddrawing::AgainRing(ring));
        carddrawing::HaloText(painter, text, QColor(0x80, 0x20, 0x48), QColor(0xFF, 0xE2, 0xEE), 3);
        break;
    }
    case FactState::Known: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(box, radius, radius);
        const QRectF flower = box.adjusted(1.5, 1, -1.5, -1);
        painter.setPen(QPen(HanamaruRed, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(carddrawing::Hanamaru(flower));
        carddrawing::HaloText(painter, text, QColor(0x20, 0x08, 0x08), Qt::white, 3.4);
        break;
    }
    }
}
