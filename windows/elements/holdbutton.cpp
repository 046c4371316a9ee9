#include "holdbutton.h"

#include "platform/handlers.h"
#include "platform/pacing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

HoldButton::HoldButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    m_tick = new QTimer(this);
    m_tick->setInterval(30);
    platform::ConnectHandler(m_tick, &QTimer::timeout, this, &HoldButton::tick);
    setAccessibleDescription(HowToHold());
    // The mouse and the space bar never click it: only a screen reader's Press does.
    platform::ConnectHandler(this, &QPushButton::clicked, this, &HoldButton::tellHowToHold);
}

QString HoldButton::HowToHold()
{
    return QStringLiteral("スペースキーを%1秒間押したままにしてください（マウスのボタンでも"
                          "できます）。途中で離すと何も変わりません。")
            .arg(HoldMs / 1000);
}

QString HoldButton::PressedNotHeld()
{
    return QStringLiteral("押しただけでは何も変わりません。スペースキーを%1秒間押したままに"
                          "してください。")
            .arg(HoldMs / 1000);
}

void HoldButton::setHowToHold(const QString &howTo, const QString &pressedNotHeld)
{
    m_howTo = howTo;
    m_pressedNotHeld = pressedNotHeld;
    setAccessibleDescription(m_howTo);
}

void HoldButton::tellHowToHold()
{
    // A description changed on the focused button is read out; the tooltip shows it too.
    setAccessibleDescription(m_pressedNotHeld);
    QToolTip::showText(mapToGlobal(QPoint(0, height())), m_pressedNotHeld, this);
}

double HoldButton::progress() const
{
    if (!holding())
        return 0;
    const qint64 ms = (platform::CurrentClock().nowUs() - m_startUs) / 1000;
    return std::clamp(double(ms) / HoldMs, 0.0, 1.0);
}

void HoldButton::begin()
{
    if (holding() || !isEnabled())
        return;
    m_startUs = platform::CurrentClock().nowUs();
    setDown(true);
    m_tick->start();
    update();
}

void HoldButton::cancel()
{
    m_tick->stop();
    m_startUs = -1;
    setDown(false);
    update();
}

bool HoldButton::finishIfDue()
{
    if (!holding() || progress() < 1.0)
        return false;
    cancel();
    emit held();
    return true;
}

void HoldButton::tick()
{
    if (!finishIfDue())
        update();
}

void HoldButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        begin();
    event->accept();
}

void HoldButton::mouseMoveEvent(QMouseEvent *event)
{
    // Sliding off is letting go.
    if (holding() && !rect().contains(event->position().toPoint()))
        cancel();
    event->accept();
}

void HoldButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !finishIfDue())
        cancel();
    event->accept();
}

void HoldButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like any other: it starts again.
    mousePressEvent(event);
}

void HoldButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        // The key's repeats while it is held are the same hold.
        if (!event->isAutoRepeat())
            begin();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void HoldButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat() && !finishIfDue())
            cancel();
        event->accept();
        return;
    }
    QPushButton::keyReleaseEvent(event);
}

void HoldButton::focusOutEvent(QFocusEvent *event)
{
    cancel();
    setAccessibleDescription(m_howTo);
    QPushButton::focusOutEvent(event);
}

void HoldButton::hideEvent(QHideEvent *event)
{
    cancel();
    setAccessibleDescription(m_howTo);
    QPushButton::hideEvent(event);
}

void HoldButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    const double filled = progress();
    if (filled <= 0)
        return;
    QPainter painter(this);
    const QRect bar(3, height() - 7, int((width() - 6) * filled), 4);
    painter.fillRect(bar, QColor(0xE0, 0x30, 0x30));
}
