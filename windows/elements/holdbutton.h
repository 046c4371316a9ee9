#pragma once

#include <QPushButton>

class QTimer;

// A button for the parent's steps that cannot be undone: it acts only when held down for
// HoldMs, by the mouse or the space bar, while a bar fills across it; let go earlier, it
// empties and nothing happens. A child's clicks, however many and however quick, never
// hold it that long. A screen reader's Press, which cannot hold, is told how instead.
class HoldButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int HoldMs = 3000;

    explicit HoldButton(const QString &caption, QWidget *parent = nullptr);

    // 0 to 1: how far the bar has filled.
    double progress() const;
    bool holding() const { return m_startUs >= 0; }
    // Empties the bar, as letting go early does.
    void cancel();

    // What a screen reader says of the button, and what its Press says instead of acting.
    static QString HowToHold();
    static QString PressedNotHeld();
    // The same in other words, for a button on the child's screen: hers, in kana.
    void setHowToHold(const QString &howTo, const QString &pressedNotHeld);

signals:
    // Held to the end.
    void held();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void begin();
    // Fires once the time is up; true then.
    bool finishIfDue();
    void tick();
    // A click that was no hold: a screen reader's Press, or a program's.
    void tellHowToHold();

    qint64 m_startUs = -1;
    QTimer *m_tick = nullptr;
    QString m_howTo = HowToHold();
    QString m_pressedNotHeld = PressedNotHeld();
};
