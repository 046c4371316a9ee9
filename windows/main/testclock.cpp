#include "testclock.h"

#include "windows/elements/uiscale.h"
#include "windows/elements/windowfonts.h"

#include "drill/rules/testrule.h"
#include "platform/pacing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Ten redraws a second at most, and none of the window around it.
constexpr int TenthMs = 100;

} // namespace

TestClock::TestClock(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TestClock"));
    // It paints its own background, so a tenth's redraw leaves the panel under it alone.
    setAttribute(Qt::WA_OpaquePaintEvent);
    makeFonts(1.0);
    m_timer.setTimerType(Qt::CoarseTimer);
    m_timer.setInterval(TenthMs);
    connect(&m_timer, &QTimer::timeout, this, &TestClock::tenth);
    reset(9);
}

void TestClock::makeFonts(qreal factor)
{
    m_fontFactor = factor;
    m_big = windowfonts::Font(windowfonts::Gothic, 14 * factor, true);
    m_small = windowfonts::Font(windowfonts::Gothic, 8 * factor, true);
    m_unitWidth = QFontMetrics(m_small).horizontalAdvance(QStringLiteral("びょう"));
    m_glyphs = {};
    m_faceStale = true;
}

void TestClock::resizeEvent(QResizeEvent *event)
{
    // The window changed its size; the lettering goes with it.
    if (const qreal factor = uiscale::Factor(this); factor != m_fontFactor)
        makeFonts(factor);
    QWidget::resizeEvent(event);
}

void TestClock::reset(int count)
{
    m_timer.stop();
    m_running = false;
    m_startUs = m_stopUs = 0;
    m_count = count;
    m_marks.clear();
    m_paintedTenths = -1;
    m_faceStale = true;
    setAccessibleName(shown());
    setAccessibleDescription(marks());
    update();
}

void TestClock::start()
{
    m_startUs = platform::CurrentClock().nowUs();
    m_running = true;
    m_timer.start();
    update();
}

void TestClock::stop()
{
    if (!m_running)
        return;
    m_stopUs = platform::CurrentClock().nowUs();
    m_running = false;
    m_timer.stop();
    setAccessibleName(shown());
    update();
}

void TestClock::answered(bool right)
{
    if (done() >= m_count)
        return;
    m_marks.push_back(right);
    m_faceStale = true;
    setAccessibleName(shown());
    setAccessibleDescription(marks());
    update();
}

bool TestClock::right(int index) const
{
    return index >= 0 && index < done() && m_marks[size_t(index)];
}

bool TestClock::wrong(int index) const
{
    return index >= 0 && index < done() && !m_marks[size_t(index)];
}

qint32 TestClock::elapsedMs() const
{
    if (m_startUs == 0 && !m_running)
        return 0;
    const qint64 end = m_running ? platform::CurrentClock().nowUs() : m_stopUs;
    return qint32(std::clamp<qint64>((end - m_startUs) / 1000, 0, 24 * 3600 * 1000));
}

QString TestClock::shown() const
{
    return tovikbas::SecondsText(elapsedMs()) + QStringLiteral(" %1/%2").arg(done()).arg(m_count);
}

QString TestClock::marks() const
{
    const int rights = int(std::count(m_marks.begin(), m_marks.end(), true));
    if (m_count > 12) {
        // Eighty-one one by one would be too long to listen to.
        if (m_marks.empty())
            return QString();
        return QStringLiteral("○ %1もん × %2もん").arg(rights).arg(done() - rights);
    }
    QStringList each;
    for (int i = 0; i < done(); ++i)
        each << QStringLiteral("%1もんめ %2")
                        .arg(i + 1)
                        .arg(QChar(m_marks[size_t(i)] ? u'○' : u'×'));
    return each.join(u' ');
}

void TestClock::tenth()
{
    if (elapsedMs() / TenthMs != m_paintedTenths)
        update();
}

namespace {

const QColor Ink(0x30, 0x30, 0x90);
const QColor Face(0xFF, 0xFF, 0xFF);
const QColor Stopped(0xC0, 0x20, 0x20);
// Right and missed differ in shape too, for a child who does not tell red from green.
const QColor Right(0x20, 0xA0, 0x40);
const QColor Missed(0xE0, 0x10, 0x20);

struct Layout
{
    int timeHeight;
    qreal dial;
    QRectF dialRect;
    QRectF box;
};

Layout layoutOf(const QSize &size)
{
    const int timeHeight = size.height() * 3 / 5;
    const qreal d = timeHeight - 4;
    return {timeHeight, d, QRectF(2, 3, d, d),
            QRectF(d + 7, 1, size.width() - d - 9, timeHeight - 1)};
}

} // namespace

QPixmap TestClock::face()
{
    const qreal ratio = devicePixelRatioF();
    if (!m_faceStale && !m_face.isNull() && m_face.devicePixelRatio() == ratio
        && m_face.deviceIndependentSize().toSize() == size())
        return m_face;
    m_faceStale = false;
    m_face = QPixmap(size() * ratio);
    m_face.setDevicePixelRatio(ratio);
    m_face.fill(parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                               : palette().color(QPalette::Window));
    QPainter painter(&m_face);
    painter.setRenderHint(QPainter::Antialiasing);
    const Layout l = layoutOf(size());

    // A stopwatch: a round face with its button on top; the hand is drawn over it.
    painter.setPen(QPen(Ink, 1.6));
    painter.setBrush(Face);
    painter.drawEllipse(l.dialRect);
    painter.fillRect(QRectF(l.dialRect.center().x() - 2, 0, 4, 3), Ink);
    // The time, in a white box so that the digits stand out on the panel.
    painter.setPen(QPen(Ink, 1));
    painter.setBrush(Face);
    painter.drawRoundedRect(l.box, 4, 4);
    painter.setFont(m_small);
    painter.drawText(l.box.adjusted(0, 0, -4, -3), Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("びょう"));

    // How many are done: a dot each for a few, a filling bar for many.
    const QRectF lane(2, l.timeHeight + 3, width() - 4, height() - l.timeHeight - 5);
    if (m_count <= 0)
        return m_face;
    // On white, so that the marks stand out wherever the clock is placed.
    painter.setPen(QPen(Ink, 1));
    painter.setBrush(Face);
    painter.drawRoundedRect(lane.adjusted(-1, -1, 1, 1), lane.height() / 2 + 1,
                            lane.height() / 2 + 1);
    if (m_count <= 12) {
        const qreal pitch = lane.width() / m_count;
        const qreal r = std::min(lane.height(), pitch - 3) / 2;
        for (int i = 0; i < m_count; ++i) {
            const QPointF centre(lane.left() + pitch * (i + 0.5), lane.center().y());
            painter.setPen(QPen(Ink, 1));
            painter.setBrush(right(i) ? Right : Face);
            painter.drawEllipse(centre, r, r);
            if (wrong(i)) {
                const qreal arm = r * 0.62;
                painter.setPen(
                        QPen(Missed, std::max<qreal>(2, r / 2.5), Qt::SolidLine, Qt::RoundCap));
                painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
                painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
            }
        }
        return m_face;
    }
    painter.setPen(QPen(Ink, 1));
    painter.setBrush(Face);
    painter.drawRoundedRect(lane, lane.height() / 2, lane.height() / 2);
    // Each answer a slice of the bar, the missed ones red and hatched.
    painter.save();
    QPainterPath inside;
    inside.addRoundedRect(lane, lane.height() / 2, lane.height() / 2);
    painter.setClipPath(inside);
    painter.setPen(Qt::NoPen);
    const qreal slice = lane.width() / m_count;
    for (int i = 0; i < done(); ++i) {
        const QRectF piece(lane.left() + slice * i, lane.top(), slice + 0.5, lane.height());
        painter.setBrush(right(i) ? QBrush(Right) : QBrush(Missed, Qt::DiagCrossPattern));
        painter.drawRect(piece);
    }
    painter.restore();
    return m_face;
}

const QPixmap &TestClock::glyph(int index, bool running)
{
    const qreal ratio = devicePixelRatioF();
    if (ratio != m_glyphRatio) {
        m_glyphs = {};
        m_glyphRatio = ratio;
    }
    QPixmap &pixmap = m_glyphs[size_t(index + (running ? 0 : 11))];
    if (pixmap.isNull()) {
        const QString text = index == 10 ? QStringLiteral(".") : QString::number(index);
        const QFontMetrics metrics(m_big);
        const QSize cell(metrics.horizontalAdvance(text), metrics.height());
        pixmap = QPixmap(cell * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setFont(m_big);
        painter.setPen(running ? Ink : Stopped);
        painter.drawText(QRect(QPoint(0, 0), cell), Qt::AlignCenter, text);
    }
    return pixmap;
}

void TestClock::paintEvent(QPaintEvent *)
{
    const qint32 ms = elapsedMs();
    m_paintedTenths = ms / TenthMs;
    QPainter painter(this);
    painter.drawPixmap(0, 0, face());
    const Layout l = layoutOf(size());

    painter.setRenderHint(QPainter::Antialiasing);
    const qreal angle = (ms % 60000) / 60000.0 * 360.0;
    painter.save();
    painter.translate(l.dialRect.center());
    painter.rotate(angle);
    painter.setPen(QPen(QColor(0xE8, 0x1E, 0x2C), 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, 0), QPointF(0, -l.dial / 2 + 2.5));
    painter.restore();

    // The digits from glyphs drawn once, right-aligned before the unit.
    const qint32 tenths = ms / TenthMs;
    const QString digits = QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
    qreal right = l.box.right() - m_unitWidth - 6;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar c = digits.at(i);
        const QPixmap &g = glyph(c == QLatin1Char('.') ? 10 : c.digitValue(), m_running);
        const QSizeF size = g.deviceIndependentSize();
        right -= size.width();
        painter.drawPixmap(QPointF(right, l.box.center().y() - size.height() / 2), g);
    }
}
