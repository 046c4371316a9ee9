#pragma once

#include "captionpanel.h"

#include <array>

class DayChart;
class PaperButtons;
class QLabel;

namespace platform {
struct RecordSummary;
}

// The card's section for the parent: the answers of the last days and the facts most often
// missed, in the words a parent reads, and below them the way to paper and files.
class ParentSection : public CaptionPanel
{
    Q_OBJECT

public:
    // Laid out for its size, which stays.
    ParentSection(const QSize &size, QWidget *parent);

    void ShowRecord(const platform::RecordSummary &record);

    DayChart *chart() const { return m_chart; }
    QLabel *lblMissedFact(int rank) const { return m_lblMissedFact.at(size_t(rank)); }
    QLabel *lblMissedCount(int rank) const { return m_lblMissedCount.at(size_t(rank)); }
    QLabel *lblNoRecord() const { return m_lblNoRecord; }
    PaperButtons *paper() const { return m_paper; }

private:
    DayChart *m_chart = nullptr;
    QLabel *m_lblMissed = nullptr;
    std::array<QLabel *, 5> m_lblMissedFact{};
    std::array<QLabel *, 5> m_lblMissedCount{};
    QLabel *m_lblNoRecord = nullptr;
    PaperButtons *m_paper = nullptr;
};
