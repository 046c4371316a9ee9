#pragma once

#include "windows/elements/captionpanel.h"

#include <array>

class ChildRow;
class DayChart;
class PaperButtons;
class QLabel;
class QPushButton;
class RecordNotice;

namespace platform {
struct RecordSummary;
}

// The card's section for the parent: the answers of the last days, the facts most often
// missed, the children and the way to paper and files, in the words a parent reads, and
// news of the record under them when there is any.
class ParentSection : public CaptionPanel
{
    Q_OBJECT

public:
    // Laid out for its size, which stays but for the news of the record below.
    ParentSection(const QSize &size, QWidget *parent);

    // Grows or shrinks by the news of the record.
    void showRecord(const platform::RecordSummary &record);

    DayChart *chart() const { return m_chart; }
    ChildRow *childRow() const { return m_childRow; }
    QLabel *lblMissedFact(int rank) const { return m_lblMissedFact.at(size_t(rank)); }
    QLabel *lblMissedCount(int rank) const { return m_lblMissedCount.at(size_t(rank)); }
    QLabel *lblNoRecord() const { return m_lblNoRecord; }
    PaperButtons *paper() const { return m_paper; }
    RecordNotice *lblRecordNotice() const { return m_lblRecordNotice; }
    // The teacher's page of a class.
    QPushButton *cmdTeacher() const { return m_cmdTeacher; }

private:
    int m_plainHeight = 0;
    DayChart *m_chart = nullptr;
    QLabel *m_lblMissed = nullptr;
    std::array<QLabel *, 5> m_lblMissedFact{};
    std::array<QLabel *, 5> m_lblMissedCount{};
    QLabel *m_lblNoRecord = nullptr;
    PaperButtons *m_paper = nullptr;
    ChildRow *m_childRow = nullptr;
    RecordNotice *m_lblRecordNotice = nullptr;
    QPushButton *m_cmdTeacher = nullptr;
};
