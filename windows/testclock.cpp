#include "testclock.h"

#include "windowfonts.h"

#include "drill/testrule.h"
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
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_timer.setTimerType(Qt::CoarseTimer);
    m_timer.setInterval(TenthMs);
    connect(&m_timer, &QTimer::timeout, this, &TestClock::tenth);
    reset(9);
}

void TestClock::reset(int count)
{
    m_timer.stop();
    m_running = false;
    m_startUs = m_stopUs = 0;
    m_count = count;
    m_done = 0;
    m_paintedTenths = -1;
    setAccessibleName(shown());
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

void TestClock::setDone(int done)
{
    m_done = std::clamp(done, 0, m_count);
    setAccessibleName(shown());
    update();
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
    return tovikbas::SecondsText(elapsedMs()) + QStringLiteral(" %1/%2").arg(m_done).arg(m_count);
}

void TestClock::tenth()
{
    if (elapsedMs() / TenthMs != m_paintedTenths)
        update();
}

void TestClock::paintEvent(QPaintEvent *)
{
    const qint32 ms = elapsedMs();
    m_paintedTenths = ms / TenthMs;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QColor ink(0x30, 0x30, 0x90);
    const QColor face(0xFF, 0xFF, 0xFF);
    const int timeHeight = height() * 3 / 5;

    // A stopwatch: a round face with its button on top and a hand.
    const qreal d = timeHeight - 4;
    const QRectF dial(2, 3, d, d);
    painter.setPen(QPen(ink, 1.6));
    painter.setBrush(face);
    painter.drawEllipse(dial);
    painter.fillRect(QRectF(dial.center().x() - 2, 0, 4, 3), ink);
    const qreal angle = (ms % 60000) / 60000.0 * 360.0;
    painter.save();
    painter.translate(dial.center());
    painter.rotate(angle);
    painter.setPen(QPen(QColor(0xE8, 0x1E, 0x2C), 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, 0), QPointF(0, -d / 2 + 2.5));
    painter.restore();

    // The time, in a white box so that the digits stand out on the panel.
    const QRectF box(d + 7, 1, width() - d - 9, timeHeight - 1);
    painter.setPen(QPen(ink, 1));
    painter.setBrush(face);
    painter.drawRoundedRect(box, 4, 4);
    const qint32 tenths = ms / TenthMs;
    const QString digits = QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
    QFont big = windowfonts::Font(windowfonts::Gothic, 14, true);
    QFont small = windowfonts::Font(windowfonts::Gothic, 8, true);
    const QFontMetrics bigMetrics(big);
    const QFontMetrics smallMetrics(small);
    const int unitWidth = smallMetrics.horizontalAdvance(QStringLiteral("びょう"));
    const QRectF digitsRect = box.adjusted(4, 0, -unitWidth - 6, 0);
    painter.setFont(big);
    painter.setPen(m_running ? ink : QColor(0xC0, 0x20, 0x20));
    painter.drawText(digitsRect, Qt::AlignRight | Qt::AlignVCenter, digits);
    painter.setFont(small);
    painter.setPen(ink);
    painter.drawText(box.adjusted(0, 0, -4, -3), Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("びょう"));

    // How many are done: a dot each for nine, a filling bar for more.
    const QRectF lane(2, timeHeight + 3, width() - 4, height() - timeHeight - 5);
    if (m_count <= 0)
        return;
    if (m_count <= 12) {
        const qreal pitch = lane.width() / m_count;
        const qreal r = std::min(lane.height(), pitch - 3) / 2;
        for (int i = 0; i < m_count; ++i) {
            const QPointF centre(lane.left() + pitch * (i + 0.5), lane.center().y());
            painter.setPen(QPen(ink, 1));
            painter.setBrush(i < m_done ? QColor(0xFF, 0x8C, 0x00) : face);
            painter.drawEllipse(centre, r, r);
        }
        return;
    }
    painter.setPen(QPen(ink, 1));
    painter.setBrush(face);
    painter.drawRoundedRect(lane, lane.height() / 2, lane.height() / 2);
    QRectF filled = lane;
    filled.setWidth(lane.width() * m_done / m_count);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0x8C, 0x00));
    painter.drawRoundedRect(filled, lane.height() / 2, lane.height() / 2);
}
