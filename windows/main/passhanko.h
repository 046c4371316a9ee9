#pragma once

#include "drill/drilllisteners.h"

#include <QImage>
#include <QWidget>

class QTimer;

// The はんこ a passed test earns, pressed over the main window: it comes down turning and
// shrinking to size, stays a while and fades, with a short flourish. Gold and bigger for a
// gold pass. It keeps the program's clock, so a test's virtual time drives it too, and it
// never holds up what the drill does meanwhile.
class PassHanko : public QWidget, public tovikbas::DrillListener
{
    Q_OBJECT

public:
    explicit PassHanko(QWidget &window);
    ~PassHanko() override;

    // How long the stamp comes down, stays, and fades, in milliseconds.
    static constexpr int PressMs = 600;
    // Until a click, or 4 s from the pass.
    static constexpr int StayMs = 3400;
    static constexpr int FadeMs = 500;
    static constexpr int TotalMs = PressMs + StayMs + FadeMs;

    // How it looks ms after it began: its scale (1 once pressed), turn in degrees and opacity.
    struct Look
    {
        qreal scale = 1;
        qreal turn = 0;
        qreal opacity = 0;
    };
    static Look lookAt(qint64 ms);
    Look lookNow() const { return lookAt(elapsedMs()); }

    bool gold() const { return m_gold; }
    // Whether its frames are being drawn; never once it is over.
    bool animating() const;
    // Shows the stamp now, as a pass does.
    void press(qint16 table, tovikbas::TestKind kind, bool gold);
    // A click lets it fade at once.
    void dismiss();

protected:
    void testPassed(qint16 table, tovikbas::TestKind kind, bool gold) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void frame();
    qint64 elapsedMs() const;

    QWidget &m_window;
    QTimer *m_frames = nullptr;
    qint64 m_startUs = 0;
    bool m_gold = false;
    QImage m_goldFill; // while a gold one shows
};
