#pragma once

#include "drill/rules/factrule.h"

#include <QWidget>

// One fact of the くくカード: its equation, and how far the child has come with it drawn so
// that a child who cannot read yet sees it.
class KukuCell : public QWidget
{
    Q_OBJECT

public:
    KukuCell(qint16 a, qint16 b, QWidget *parent = nullptr);

    qint16 a() const { return m_a; }
    qint16 b() const { return m_b; }
    QString equation() const;
    tovikbas::FactState state() const { return m_state; }
    void setState(tovikbas::FactState state);
    // A sample alone at its size, as the legend's are, makes its marks as it paints instead
    // of keeping them, and is named as the mark it shows, not as a fact.
    void setLoneSample(bool lone);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void nameForScreenReader();

    qint16 m_a;
    qint16 m_b;
    tovikbas::FactState m_state = tovikbas::FactState::NotYet;
    bool m_loneSample = false;
};
