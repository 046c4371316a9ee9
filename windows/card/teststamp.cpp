#include "teststamp.h"

#include "windows/elements/windowfonts.h"

#include <QPainter>

#include <algorithm>

TestStamp::TestStamp(qint16 table, tovikbas::TestKind kind, QWidget *parent)
    : QWidget(parent), m_table(table), m_kind(kind)
{
    setObjectName(QStringLiteral("testStamp_%1_%2").arg(table).arg(int(kind)));
    setAccessibleName(nameOf(table, kind, m_best));
    setToolTip(accessibleName());
}

QString TestStamp::nameOf(qint16 table, tovikbas::TestKind kind, const platform::TestBest &best)
{
    const QString test = tovikbas::TestName(table, kind);
    if (!best.passed)
        return test + QStringLiteral(" まだ");
    return test + (best.gold ? QStringLiteral(" きんの ごうかく ") : QStringLiteral(" ごうかく "))
            + tovikbas::SecondsText(best.bestMs);
}

void TestStamp::setBest(const platform::TestBest &best)
{
    if (best.passed == m_best.passed && best.gold == m_best.gold && best.bestMs == m_best.bestMs)
        return;
    m_best = best;
    setAccessibleName(nameOf(m_table, m_kind, m_best));
    setToolTip(accessibleName());
    update();
}

QFont TestStamp::markFont(qreal side)
{
    // Never below 16 pixels: smaller, バ and パ look alike to a child.
    QFont font = windowfonts::Font(windowfonts::Gothic, 10, true);
    font.setPixelSize(std::max(16, int(side * 0.62)));
    return font;
}

void TestStamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height()) - 2;
    const QRectF box(QPointF(width() - side, height() - side) / 2, QSizeF(side, side));
    static const char *const marks[] = {"あ", "さ", "バ", "め"};
    const QString mark = QString::fromUtf8(marks[int(m_kind)]);
    const QFont font = markFont(side);

    if (!m_best.passed) {
        // Waiting to be pressed: a faint dashed ring and a faint kana.
        const QColor faint(0xFF, 0xFF, 0xFF, 0x70);
        painter.setPen(QPen(faint, 1.2, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        painter.setFont(font);
        painter.setPen(faint);
        painter.drawText(box, Qt::AlignCenter, mark);
        return;
    }
    const QColor rim = m_best.gold ? QColor(0xB0, 0x80, 0x10) : QColor(0xE8, 0x1E, 0x2C);
    QRadialGradient fill(box.center() - QPointF(side * 0.15, side * 0.2), side * 0.7);
    if (m_best.gold) {
        fill.setColorAt(0, QColor(0xFF, 0xF6, 0xB0));
        fill.setColorAt(0.6, QColor(0xF5, 0xC4, 0x28));
        fill.setColorAt(1, QColor(0xC8, 0x90, 0x10));
    } else {
        fill.setColorAt(0, QColor(0xFF, 0x70, 0x70));
        fill.setColorAt(1, QColor(0xD0, 0x10, 0x20));
    }
    // Pressed a little askew, as by hand.
    painter.translate(box.center());
    painter.rotate(m_table % 2 ? -10 : 8);
    painter.translate(-box.center());
    painter.setPen(QPen(rim, 1.2));
    painter.setBrush(fill);
    painter.drawEllipse(box.adjusted(0.6, 0.6, -0.6, -0.6));
    painter.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 0xC0), 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(2.2, 2.2, -2.2, -2.2));
    painter.setFont(font);
    painter.setPen(m_best.gold ? QColor(0x70, 0x40, 0x00) : QColor(0xFF, 0xFF, 0xFF));
    painter.drawText(box, Qt::AlignCenter, mark);
}
