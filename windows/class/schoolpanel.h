#pragma once

#include "platform/record/schoolproblem.h"

#include <QFrame>

class QLabel;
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
    static constexpr int Height = 196;

    explicit SchoolPanel(QWidget *parent = nullptr);

    // Reads the school's record again: shown in school mode, hidden otherwise.
    void refresh();
    // What the teacher is told of each trouble, in Japanese; empty for none.
    static QString problemText(platform::SchoolProblem problem);

    QLabel *lblPlace() const { return m_lblPlace; }
    QLabel *lblLink() const { return m_lblLink; }
    QLabel *lblProblem() const { return m_lblProblem; }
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

    QString m_uri;
    QString m_computer;
    QLabel *m_lblTitle = nullptr;
    QLabel *m_lblPlace = nullptr;
    QLabel *m_lblLink = nullptr;
    QLabel *m_lblProblem = nullptr;
    QLabel *m_lblWaiting = nullptr;
    QLabel *m_lblComputers = nullptr;
    QTreeWidget *m_lstComputers = nullptr;
    QPushButton *m_cmdRefresh = nullptr;
};
