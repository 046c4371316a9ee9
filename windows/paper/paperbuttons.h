#pragma once

#include "cardprinting.h"

#include "platform/record/answerscsv.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The parent's way to paper and files: the card and a worksheet printed, the record saved
// for a spreadsheet, and a line saying how that went. Neither holds up a drill.
class PaperButtons : public QWidget
{
    Q_OBJECT

public:
    explicit PaperButtons(QWidget *parent = nullptr);

    void setStates(const std::array<tovikbas::FactState, 81> &states);
    // Left out of the pages while absent.
    void setTests(const std::optional<std::array<cardprinting::RowTests, 9>> &tests)
    {
        m_tests = tests;
    }
    // The stamps of the child the record was read for, once it has taken a test.
    void setRecordTests(const platform::RecordSummary &record);
    void setRecordAvailable(bool available);
    // The がんばりカード's page, printed with the card.
    void setLessonMonth(const ganbari::Month &month) { m_lessons = month; }

    // What the pages show now: the current child's name when it has one.
    cardprinting::CardPaper paper() const;
    // Saves the record to path, as the save dialog does once a file is chosen: every child's
    // answers, with a column naming the child once the family has more than one or a name,
    // and one naming the test an answer was given in once any child has taken one.
    void saveCsv(const QString &path);

    QPushButton *cmdPrint() const { return m_cmdPrint; }
    QPushButton *cmdSaveCsv() const { return m_cmdSaveCsv; }
    QLabel *lblPaper() const { return m_lblPaper; }

    // How long a word that all went well stays; a trouble stays until the next step.
    static constexpr int DoneShownMs = 8000;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Left, the page forgets what was said on it.
    void hideEvent(QHideEvent *event) override;

signals:
    // The print dialog or the save has finished, either way.
    void paperDone();

private:
    void cmdPrint_Click();
    void cmdSaveCsv_Click();
    void say(const QString &message, bool trouble = false);
    // What went well, said only while the buttons show, and for a while.
    void sayDone(const QString &message);
    void updateButtons();

    std::array<tovikbas::FactState, 81> m_states{};
    std::optional<std::array<cardprinting::RowTests, 9>> m_tests;
    std::optional<ganbari::Month> m_lessons;
    bool m_available = true;
    bool m_printing = false;
    bool m_saving = false;

    QPushButton *m_cmdPrint = nullptr;
    QPushButton *m_cmdSaveCsv = nullptr;
    QLabel *m_lblPaper = nullptr;
    QTimer *m_doneShown = nullptr;
};
