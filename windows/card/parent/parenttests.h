#pragma once

#include "drill/rules/testrule.h"
#include "platform/record/recordstore.h"

#include <QWidget>

#include <array>

class HoldButton;
class QLabel;
class QSpinBox;

// The parent's view of the timed tests: the latest ones with their times and results, and
// the time limit of each kind for the child the card shows, which the parent may change once a
// button is held down.
class ParentTests : public QWidget
{
    Q_OBJECT

public:
    explicit ParentTests(QWidget *parent = nullptr);

    void showTests(const QList<platform::TestRecord> &latest, bool available);
    // Reads the current child's limits again.
    void showLimits();

    QLabel *lblTest(int row) const { return m_lblTest.at(size_t(row)); }
    QSpinBox *spnLimit(tovikbas::TestKind kind) const { return m_spnLimit.at(size_t(kind)); }
    HoldButton *cmdChangeLimits() const { return m_cmdChangeLimits; }
    // Where a limit that could not be changed says why, in the place of the gold's rule.
    QLabel *lblGold() const { return m_lblGold; }

    // One line of the list: "12/20 17:40 3のだん あがり 18.4秒 合格（金）".
    static QString Line(const platform::TestRecord &test);

protected:
    // Leaving the view locks the limits again.
    void hideEvent(QHideEvent *event) override;

private:
    void limitChanged(tovikbas::TestKind kind);
    void setLimitsOpen(bool open);

    std::array<QLabel *, platform::LatestTestCount> m_lblTest{};
    std::array<QSpinBox *, 4> m_spnLimit{};
    HoldButton *m_cmdChangeLimits = nullptr;
    QLabel *m_lblGold = nullptr;
    QString m_goldRule;
};
