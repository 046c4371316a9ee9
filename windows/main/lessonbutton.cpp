/*
 * Paints a button that shows whether the day's lesson is done and how long the run of days is,
 * from two cached values read out of the record. Drill events and the menu panel lead to
 * showToday, which reads the month at most once per date and hands the result to setDay. setDay
 * refreshes the texts and asks for a repaint, and paintEvent draws from the cached values alone,
 * so painting never touches the record. The date of the last read is the cache's key, and clearing
 * it forces the next read.
 */
#include "lessonbutton.h"

#include "windows/elements/ganbari.h"
#include "windows/elements/windowfonts.h"

#include "platform/wallclock.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace {

const QColor StampRed(0xD0, 0x20, 0x30);

} // namespace

LessonButton::LessonButton(QWidget *parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("きょうの くく"));
    // Same values as the members start with; it runs to fill in the description and tooltip before
    // any record is read.
    setDay(false, 0);
    tovikbas::AddDrillListener(this);
}

LessonButton::~LessonButton()
{
    tovikbas::RemoveDrillListener(this);
}

void LessonButton::showToday()
{
    const QDate today = platform::WallToday();
    // No timer runs here, so after midnight the old state stays until the next call finds a
    // different date.
    if (today == m_readFor)
        return;
    m_readFor = today;
    const ganbari::Month month = ganbari::ReadMonth(today);
    setDay(month.done(today), month.run);
}

void LessonButton::lessonEnded(bool)
{
    // Whether the lesson was finished is ignored, since the record read again decides if the day
    // counts as done.
    readAgain();
}

void LessonButton::childrenChanged()
{
    readAgain();
}

void LessonButton::readAgain()
{
    // A null date equals no real day, so the next showToday cannot return early.
    m_readFor = QDate();
    // Hidden, it reads when the menu panel shows it next.
    if (isVisible())
        showToday();
}

QColor LessonButton::background(bool doneToday)
{
    // A warm yellow that calls while today's lesson waits, a calm cream once it is done.
    return doneToday ? QColor(0xFF, 0xF6, 0xE0) : QColor(0xFF, 0xE0, 0x4A);
}

QColor LessonButton::ink()
{
    return QColor(0x3A, 0x1E, 0x00);
}

QString LessonButton::status() const
{
    if (!m_done)
        return m_run > 0 ? QStringLiteral("きょうは まだ（%1にち つづいてる）").arg(m_run)
                         : QStringLiteral("きょうは まだ");
    // A run of 1 is only today, so the count appears from 2 days on.
    return m_run > 1 ? QStringLiteral("できた！ %1にち つづいてるよ").arg(m_run)
                     : QStringLiteral("できた！");
}

void LessonButton::setDay(bool doneToday, int run)
{
    // The empty description marks the first call: without that test the constructor's false and 0
    // would match the members and leave the texts unset.
    if (m_done == doneToday && m_run == run && !accessibleDescription().isEmpty())
        return;
    m_done = doneToday;
    m_run = run;
    setAccessibleDescription(status());
    setToolTip(status());
    update();
}

void LessonButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Held between two children of a class: faded like the menu's buttons beside it.
    if (!isEnabled())
        painter.setOpacity(0.45);
    // All measures scale from a height of 56: there a unit is 1 pixel, the box 53 high, the mark
    // 39 and its lettering int(39 * 0.36) = 14 pixels.
    const qreal unit = height() / 56.0;
    QRectF box = QRectF(rect()).adjusted(1.5 * unit, 1.5 * unit, -1.5 * unit, -1.5 * unit);
    const bool down = isDown();
    // Moved before the ring and text are placed from the box, so the whole face sinks together.
    if (down)
        box.translate(0, unit);
    painter.setPen(
            QPen(hasFocus() ? QColor(0x00, 0x40, 0xC0) : ink(), (hasFocus() ? 3 : 1.5) * unit));
    painter.setBrush(background(m_done));
    painter.drawRoundedRect(box, 10 * unit, 10 * unit);

    // The day's mark: the red stamp once done, an empty ring to fill while it waits.
    const qreal mark = box.height() - 14 * unit;
    const QRectF ring(box.left() + 7 * unit, box.top() + 7 * unit, mark, mark);
    if (m_done) {
        painter.setPen(QPen(StampRed, 3 * unit));
        painter.setBrush(QColor(0xFF, 0xFF, 0xFF));
        painter.drawEllipse(ring);
        QFont stamp = windowfonts::Font(windowfonts::Gothic, 9, true);
        stamp.setPixelSize(int(mark * 0.36));
        painter.setFont(stamp);
        painter.setPen(StampRed);
        painter.drawText(ring, Qt::AlignCenter, QStringLiteral("できた"));
    } else {
        painter.setPen(QPen(ink(), 2 * unit, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring.adjusted(2 * unit, 2 * unit, -2 * unit, -2 * unit));
    }

    const QRectF text(ring.right() + 6 * unit, box.top() + 4 * unit,
                      box.right() - ring.right() - 10 * unit, box.height() - 8 * unit);
    QFont title = windowfonts::Font(windowfonts::Gothic, 9, true);
    title.setPixelSize(int(17 * unit));
    painter.setFont(title);
    painter.setPen(ink());
    painter.drawText(QRectF(text.left(), text.top(), text.width(), text.height() * 0.58),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("きょうの くく"));
    QFont line = windowfonts::Font(windowfonts::Gothic, 9);
    line.setPixelSize(int(13 * unit));
    painter.setFont(line);
    // While the lesson waits only the short text is drawn; a run already going is told in the
    // tooltip and description.
    const QString shown = m_done ? status() : QStringLiteral("きょうは まだ");
    painter.drawText(QRectF(text.left(), text.top() + text.height() * 0.58, text.width(),
                            text.height() * 0.42),
                     Qt::AlignLeft | Qt::AlignVCenter, shown);
}
