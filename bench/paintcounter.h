#pragma once

#include <QObject>
#include <QPointer>

namespace bench {

// Counts the paints of a widget while counting: that a measured opening drew the card, how
// often the stopwatch paints during a wait. It watches the widget for its own life.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QObject *watched, bool counting = true);
    ~PaintCounter() override;
    PaintCounter(const PaintCounter &) = delete;
    PaintCounter &operator=(const PaintCounter &) = delete;

    void setCounting(bool on) { m_counting = on; }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QObject> m_watched;
    int m_paints = 0;
    bool m_counting;
};

} // namespace bench
