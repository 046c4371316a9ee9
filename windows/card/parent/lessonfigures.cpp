#include "lessonfigures.h"

#include "windows/elements/elements.h"
#include "windows/elements/ganbari.h"
#include "windows/elements/windowfonts.h"

#include "drill/exercises/dailylesson.h"
#include "platform/handlers.h"

#include <QLabel>
#include <QSpinBox>

namespace {

const QColor White(0xFF, 0xFF, 0xFF);
const QColor DarkGreen(0x00, 0x40, 0x00);
const QColor Yellow(0xFF, 0xFF, 0x80);

} // namespace

LessonFigures::LessonFigures(int width, QWidget *parent)
    : CaptionPanel(QStringLiteral("きょうの くく"), DarkGreen, Yellow, parent)
{
    setObjectName(QStringLiteral("lessonFigures"));
    setFont(windowfonts::Font(windowfonts::Gothic, 9.75, true));
    const QFont font = windowfonts::Font(windowfonts::Gothic, 9.75);
    m_lblMonth = elements::SetUpLabel(new QLabel(this), "lblLessonMonth", QString(), White, font,
                                      QRect(12, 22, 300, 38), Qt::AlignLeft, true);
    m_lblLength = elements::SetUpLabel(
            new QLabel(this), "lblLessonLength", QStringLiteral("1回の長さ"), White, font,
            QRect(330, 26, 80, 30), Qt::AlignLeft | Qt::AlignVCenter, false);
    m_spnMinutes = new QSpinBox(this);
    m_spnMinutes->setObjectName(QStringLiteral("spnLessonMinutes"));
    m_spnMinutes->setRange(tovikbas::ShortestLessonMinutes, tovikbas::LongestLessonMinutes);
    m_spnMinutes->setSuffix(QStringLiteral(" 分"));
    m_spnMinutes->setAccessibleName(QStringLiteral("きょうの くく 1回の長さ（分）"));
    m_spnMinutes->setFont(font);
    // The section's white text would vanish in the white box.
    elements::SetColours(m_spnMinutes, Qt::black);
    m_spnMinutes->setGeometry(414, 26, 90, 30);
    m_spnMinutes->setValue(tovikbas::LessonMinutes());
    m_lblLength->setBuddy(m_spnMinutes);
    platform::ConnectHandler(m_spnMinutes, &QSpinBox::valueChanged, this,
                             &LessonFigures::spnLessonMinutes_Changed);
    resize(width, 66);
}

void LessonFigures::setMonth(const ganbari::Month &month)
{
    m_lblMonth->setText(QStringLiteral("%1月: %2日できました\n合わせて %3分")
                                .arg(month.first.month())
                                .arg(month.daysDone())
                                .arg(month.minutes));
    m_lblMonth->setAccessibleName(QString(m_lblMonth->text()).replace(QLatin1Char('\n'), ' '));
    // Another copy of the program may have changed it.
    const QSignalBlocker quiet(m_spnMinutes);
    m_spnMinutes->setValue(tovikbas::LessonMinutes());
}

void LessonFigures::spnLessonMinutes_Changed()
{
    tovikbas::StoreLessonMinutes(m_spnMinutes->value());
}
