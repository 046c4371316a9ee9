#pragma once

#include "windows/elements/captionpanel.h"

class QLabel;
class QSpinBox;

namespace ganbari {
struct Month;
}

// For the parent: the days of this month with a finished きょうの くく, the minutes spent on
// it, and how long one lesson lasts; a section of the parent's page.
class LessonFigures : public CaptionPanel
{
    Q_OBJECT

public:
    // width: the section's, in base pixels.
    LessonFigures(int width, QWidget *parent);

    void setMonth(const ganbari::Month &month);

    QLabel *lblLessonMonth() const { return m_lblMonth; }
    QSpinBox *spnLessonMinutes() const { return m_spnMinutes; }

private:
    void spnLessonMinutes_Changed();

    QLabel *m_lblMonth = nullptr;
    QLabel *m_lblLength = nullptr;
    QSpinBox *m_spnMinutes = nullptr;
};
