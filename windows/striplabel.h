#pragma once

#include <QLabel>

// A display strip's label: its rows stand one scroll distance apart, so that scrolling
// the label up by that distance brings the next row exactly where the first one was.
class StripLabel : public QLabel
{
    Q_OBJECT

public:
    explicit StripLabel(qreal rowPitch, QWidget *parent = nullptr);

    qreal rowPitch() const { return m_rowPitch; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_rowPitch;
};
