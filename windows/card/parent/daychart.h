#pragma once

#include "platform/record/recordstore.h"

#include <QList>
#include <QWidget>

// For the parent: the answers of each day as bars and the share of them right as a line.
class DayChart : public QWidget
{
    Q_OBJECT

public:
    explicit DayChart(QWidget *parent = nullptr);

    const QList<platform::DayRecord> &days() const { return m_days; }
    void setDays(const QList<platform::DayRecord> &days);

    // A day's name under its bar, in base pixels: the month with the first day shown and
    // the first of a month, today's always. Names that would run into one another are left
    // out, the others' before a month's and a month's before today's.
    struct DayLabel
    {
        qsizetype day = 0;
        QString text;
        QRectF box;
    };
    QList<DayLabel> dayLabels() const;
    // The colours it writes in: the legend, the scales and the days, today's.
    static QList<QColor> textColours();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the bars stand, in base pixels.
    QRectF plotArea() const;

    QList<platform::DayRecord> m_days;
};
