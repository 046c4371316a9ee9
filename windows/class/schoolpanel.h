#pragma once

#include "platform/record/schoolproblem.h"

#include <QFrame>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace platform {
struct SchoolStatus;
}

// The teacher's page's section on a school's record: where it is, whether the server is
// reached and, when not, why in words a teacher can act on; how many answers this computer
// still holds, and every computer the server has heard from, those still holding answers
// marked. Hidden while the record is this computer's own file.
class SchoolPanel : public QFrame
{
    Q_OBJECT

public:
    static constexpr int Height = 232;

    explicit SchoolPanel(QWidget *parent = nullptr);

    // Reads the school's record again: shown in school mode, hidden otherwise.
    void refresh();
    // What the teacher is told of each trouble, in Japanese; empty for none.
    static QString problemText(platform::SchoolProblem problem);

    QLabel *lblPlace() const { return m_lblPlace; }
    QLabel *lblLink() const { return m_lblLink; }
    QLabel *lblProblem() const { return m_lblProblem; }
    // The problem as the program said it, for whoever looks after the server; it scrolls.
    QPlainTextEdit *txtDetail() const { return m_txtDetail; }
    QLabel *lblWaiting() const { return m_lblWaiting; }
    QLabel *lblComputers() const { return m_lblComputers; }
    QTreeWidget *lstComputers() const { return m_lstComputers; }
    QPushButton *cmdRefresh() const { return m_cmdRefresh; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // What the queue's sender knows, without asking the server.
    void showLink(bool reachable, platform::SchoolProblem problem, const QString &detail,
                  int waiting);
    void followLink();
    void showComputers(const platform::SchoolStatus &status);
    // The address whole when it fits, else shortened in its middle; whole in the tooltip.
    void showPlace();

    QString m_uri;
    QString m_computer;
    QLabel *m_lblTitle = nullptr;
    QLabel *m_lblPlace = nullptr;
    QLabel *m_lblLink = nullptr;
    QLabel *m_lblProblem = nullptr;
    QPlainTextEdit *m_txtDetail = nullptr;
    QLabel *m_lblWaiting = nullptr;
    QLabel *m_lblComputers = nullptr;
    QTreeWidget *m_lstComputers = nullptr;
    QPushButton *m_cmdRefresh = nullptr;
};
