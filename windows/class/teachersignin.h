#pragma once

#include "platform/record/recordstore.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The teacher's own login to the school's server, on the teacher's page: her name on the
// server and, when ~/.pgpass or a service file does not hold it, her password, which is
// handed to the record and never kept here. Until she signs out, or the page is closed, the
// changes of the class go through her login; the computers' role may not make them.
class TeacherSignIn : public QWidget
{
    Q_OBJECT

public:
    explicit TeacherSignIn(QWidget *parent = nullptr);
    ~TeacherSignIn() override;

    // As 先生の名前で入る: the answer comes later (signedInChanged).
    void signIn();
    void signOut();
    // Forgets a teacher the record no longer has (opened anew since, say).
    void refresh();
    bool signedIn() const { return !m_teacher.isEmpty(); }
    bool signingIn() const { return m_signingIn; }

    QLineEdit *txtUser() const { return m_txtUser; }
    QLineEdit *txtPassword() const { return m_txtPassword; }
    QPushButton *cmdSignIn() const { return m_cmdSignIn; }
    QPushButton *cmdSignOut() const { return m_cmdSignOut; }
    QLabel *lblState() const { return m_lblState; }

signals:
    // After each try to sign in, refused too, and after signing out.
    void signedInChanged(bool signedIn);

protected:
    void showEvent(QShowEvent *event) override;
    // The page closed signs the teacher out.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void answered(const platform::TeacherSignIn &result);
    void showState(const QString &message);

    QString m_teacher;
    bool m_signingIn = false;
    QLabel *m_lblUser = nullptr;
    QLineEdit *m_txtUser = nullptr;
    QLabel *m_lblPassword = nullptr;
    QLineEdit *m_txtPassword = nullptr;
    QPushButton *m_cmdSignIn = nullptr;
    QPushButton *m_cmdSignOut = nullptr;
    QLabel *m_lblState = nullptr;
};
