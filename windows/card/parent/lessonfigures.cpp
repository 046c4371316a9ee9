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
const QColor Yellow(0xFF, 0xFF, 0x80);

} // namespace

LessonFigures::LessonFigures(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lessonFigures"));
    const QFont font = windowfonts::Font(windowfonts::Gothic, 9.75);
    const int inner = 200;
    m_lblHeading = elements::SetUpLabel(new QLabel(this), "lblLessonHeading",
                                        QStringLiteral("きょうの くく"), Yellow,
                                        windowfonts::Font(windowfonts::Gothic, 9.75, true),
                                        QRect(0, 0, inner, 18), Qt::AlignLeft, false);
    m_lblMonth = elements::SetUpLabel(new QLabel(this), "lblLessonMonth", QString(), White, font,
                                      QRect(6, 20, inner, 40), Qt::AlignLeft, true);
    m_lblLength = elements::SetUpLabel(
            new QLabel(this), "lblLessonLength", QStringLiteral("1回の長さ"), White, font,
            QRect(6, 66, 80, 22), Qt::AlignLeft | Qt::AlignVCenter, false);
    m_spnMinutes = new QSpinBox(this);
    m_spnMinutes->setObjectName(QStringLiteral("spnLessonMinutes"));
    m_spnMinutes->setRange(tovikbas::ShortestLessonMinutes, tovikbas::LongestLessonMinutes);
    m_spnMinutes->setSuffix(QStringLiteral(" 分"));
    m_spnMinutes->setAccessibleName(QStringLiteral("きょうの くく 1回の長さ（分）"));
    m_spnMinutes->setFont(font);
    // The section's white text would vanish in the white box.
    elements::SetColours(m_spnMinutes, Qt::black);
    m_spnMinutes->setGeometry(90, 64, 76, 26);
    m_spnMinutes->setValue(tovikbas::LessonMinutes());
    platform::ConnectHandler(m_spnMinutes, &QSpinBox::valueChanged, this,
                             &LessonFigures::spnLessonMinutes_Changed);
    setFixedSize(inner + 8, 96);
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
