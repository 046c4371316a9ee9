#include "passhanko.h"

#include "windows/elements/windowfonts.h"

#include "drill/rules/testrule.h"
#include "platform/handlers.h"
#include "platform/pacing.h"
#include "platform/sound.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Room for the stamp while it is still large; pressed, it fills the strips, clear of the
// mascot's bubble below them.
constexpr int Side = 320;
constexpr qreal RedDiameter = 150;
constexpr qreal GoldDiameter = 196;
// Where its middle comes down, in the window's pixels: over the strips.
constexpr int CentreY = 118;
// About 30 frames a second, for the 3 seconds it shows only.
constexpr int FrameMs = 33;

const QColor Red(0xD8, 0x14, 0x24);
const QColor Paper(0xFF, 0xF8, 0xF0);

qreal easeOutBack(qreal t)
{
    // Overshoots a little and settles, as a stamp pressed down does.
    constexpr qreal c1 = 1.4;
    constexpr qreal c3 = c1 + 1;
    const qreal u = t - 1;
    return 1 + c3 * u * u * u + c1 * u * u;
}

// The gold disc's light, from its upper left; smooth enough to be stretched.
QImage goldFill()
{
    constexpr int Size = 64;
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QRadialGradient light(QPointF(Size * 0.35, Size * 0.3), Size * 0.7);
    light.setColorAt(0, QColor(0xFF, 0xF6, 0xB0));
    light.setColorAt(0.6, QColor(0xF5, 0xC4, 0x28));
    light.setColorAt(1, QColor(0xC8, 0x90, 0x10));
    painter.fillRect(image.rect(), light);
    return image;
}

} // namespace

PassHanko::PassHanko(QWidget &window) : QWidget(&window), m_window(window)
{
    setObjectName(QStringLiteral("PassHanko"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    resize(Side, Side);
    hide();
    m_frames = new QTimer(this);
    m_frames->setInterval(FrameMs);
    platform::ConnectHandler(m_frames, &QTimer::timeout, this, &PassHanko::frame);
    tovikbas::AddDrillListener(this);
}

PassHanko::~PassHanko()
{
    tovikbas::RemoveDrillListener(this);
}

PassHanko::Look PassHanko::lookAt(qint64 ms)
{
    Look look;
    if (ms < 0 || ms >= TotalMs)
        return look;
    if (ms < PressMs) {
        const qreal t = qreal(ms) / PressMs;
        look.scale = 2.4 - 1.4 * easeOutBack(t);
        look.turn = -40 + 32 * easeOutBack(t);
        look.opacity = std::min<qreal>(1, t * 3);
    } else {
        look.turn = -8;
        const qint64 fading = ms - PressMs - StayMs;
        look.opacity = fading <= 0 ? 1 : 1 - qreal(fading) / FadeMs;
    }
    return look;
}

bool PassHanko::animating() const
{
    return m_frames->isActive();
}

void PassHanko::testPassed(qint16 table, tovikbas::TestKind kind, bool gold)
{
    press(table, kind, gold);
}

void PassHanko::press(qint16 table, tovikbas::TestKind kind, bool gold)
{
    m_gold = gold;
    const QString test = tovikbas::TestName(table, kind);
    setAccessibleName(gold ? QStringLiteral("きんの はんこ %1 ごうかく").arg(test)
                           : QStringLiteral("はんこ %1 ごうかく").arg(test));
    move((m_window.width() - width()) / 2, CentreY - height() / 2);
    m_startUs = platform::CurrentClock().nowUs();
    raise();
    show();
    update();
    m_frames->start();
    platform::sndPlaySound(gold ? QStringLiteral("KINGOUKAKU.WAV") : QStringLiteral("GOUKAKU.WAV"),
                           platform::SND_ASYNC | platform::SND_NODEFAULT);
}

void PassHanko::dismiss()
{
    // Straight to its fade, from wherever it is.
    if (!animating() || elapsedMs() >= PressMs + StayMs)
        return;
    m_startUs = platform::CurrentClock().nowUs() - qint64(PressMs + StayMs) * 1000;
    update();
}


qint64 PassHanko::elapsedMs() const
{
    return (platform::CurrentClock().nowUs() - m_startUs) / 1000;
}

void PassHanko::frame()
{
    // Over: gone, and no more frames, so that it costs nothing at the menu.
    if (elapsedMs() >= TotalMs) {
        m_frames->stop();
        hide();
        m_goldFill = QImage();
        return;
    }
    update();
}

void PassHanko::paintEvent(QPaintEvent *)
{
    const Look look = lookAt(elapsedMs());
    if (look.opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look.opacity);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(look.turn);
    const qreal d = m_gold ? GoldDiameter : RedDiameter;
    // Drawn at its full size and scaled about its middle, never beyond the widget's room.
    const qreal scale = std::min(look.scale, (Side - 4) / d);
    painter.scale(scale, scale);
    const QRectF disc(-d / 2, -d / 2, d, d);

    if (m_gold) {
        // The gold's gradient drawn once as a small picture and stretched over the disc: a
        // gradient filled at each of the fade's opacities would leave a colour table of its
        // own behind in the toolkit's cache for each of them.
        if (m_goldFill.isNull())
            m_goldFill = goldFill();
        QBrush fill(m_goldFill);
        QTransform toDisc;
        toDisc.translate(-d / 2, -d / 2);
        toDisc.scale(d / m_goldFill.width(), d / m_goldFill.height());
        fill.setTransform(toDisc);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setPen(QPen(QColor(0x8A, 0x60, 0x00), d * 0.04));
        painter.setBrush(fill);
    } else {
        painter.setPen(QPen(Red, d * 0.055));
        painter.setBrush(Paper);
    }
    painter.drawEllipse(disc.adjusted(d * 0.03, d * 0.03, -d * 0.03, -d * 0.03));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_gold ? QColor(0x8A, 0x60, 0x00) : Red, d * 0.015));
    painter.drawEllipse(disc.adjusted(d * 0.1, d * 0.1, -d * 0.1, -d * 0.1));

    const QColor ink = m_gold ? QColor(0x6A, 0x38, 0x00) : Red;
    QFont font = windowfonts::Font(windowfonts::Gothic, 10, true);
    font.setPixelSize(int(d * 0.2));
    painter.setFont(font);
    painter.setPen(ink);
    if (m_gold) {
        QFont small = font;
        small.setPixelSize(int(d * 0.13));
        painter.setFont(small);
        painter.drawText(QRectF(-d / 2, -d * 0.34, d, d * 0.2), Qt::AlignCenter,
                         QStringLiteral("きん"));
        painter.setFont(font);
    }
    painter.drawText(QRectF(-d / 2, -d * 0.14, d, d * 0.28), Qt::AlignCenter,
                     QStringLiteral("ごうかく"));
}
