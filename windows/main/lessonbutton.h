#pragma once

#include "drill/drilllisteners.h"

#include <QDate>
#include <QPushButton>

// きょうの くく on the main window, where a child looks: one click starts today's lesson. It
// says whether today's is still to do or done, and the run of days, drawn only when that
// changes.
class LessonButton : public QPushButton, public tovikbas::DrillListener
{
    Q_OBJECT

public:
    explicit LessonButton(QWidget *parent = nullptr);
    ~LessonButton() override;

    // Reads today's lesson and the run of days from the record, when a lesson ended, another
    // child answers or the day moved on since the last read; otherwise nothing is read.
    void showToday();

    void setDay(bool doneToday, int run);
    bool doneToday() const { return m_done; }
    int run() const { return m_run; }
    // "きょうは まだ" or "できた！ 3にち つづいてるよ"
    QString status() const;

    // The colours its texts are drawn in, and what is behind them.
    static QColor background(bool doneToday);
    static QColor ink();

protected:
    void paintEvent(QPaintEvent *event) override;
    void lessonEnded(bool finished) override;
    void childrenChanged() override;

private:
    void readAgain();

    QDate m_readFor;
    bool m_done = false;
    int m_run = 0;
};
