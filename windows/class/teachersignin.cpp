/*
 * Signs a teacher in to the school's server and out again, and tells listeners through
 * signedInChanged(). signIn() locks the fields and sends the request; the answer arrives in
 * answered(), which unlocks them, keeps the teacher's name and swaps the controls, and signOut()
 * puts them back. Signing out also happens when the window closes, when this widget is destroyed,
 * and when refresh() finds that the record no longer has the same teacher.
 */
#include "teachersignin.h"

#include "platform/handlers.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString NotSignedIn = QStringLiteral(
        "先生の名前で入っていません。名簿・制限時間・子どもを変えるには、先生の名前で入って"
        "ください。");

} // namespace

TeacherSignIn::TeacherSignIn(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TeacherSignIn"));
    m_lblUser = new QLabel(QStringLiteral("先生の名前"), this);
    m_lblUser->setObjectName(QStringLiteral("lblTeacherUser"));
    m_lblUser->setGeometry(0, 2, 80, 28);
    m_txtUser = new QLineEdit(this);
    m_txtUser->setObjectName(QStringLiteral("txtTeacherUser"));
    m_txtUser->setGeometry(82, 2, 130, 28);
    m_txtUser->setAccessibleName(QStringLiteral("先生の名前（サーバーの名前）"));
    m_lblUser->setBuddy(m_txtUser);
    m_lblPassword = new QLabel(QStringLiteral("パスワード"), this);
    m_lblPassword->setObjectName(QStringLiteral("lblTeacherPassword"));
    m_lblPassword->setGeometry(222, 2, 76, 28);
    m_txtPassword = new QLineEdit(this);
    m_txtPassword->setObjectName(QStringLiteral("txtTeacherPassword"));
    m_txtPassword->setGeometry(300, 2, 130, 28);
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_txtPassword->setPlaceholderText(QStringLiteral("~/.pgpass なら空"));
    m_txtPassword->setAccessibleName(QStringLiteral("パスワード"));
    m_lblPassword->setBuddy(m_txtPassword);
    m_cmdSignIn = new QPushButton(QStringLiteral("先生の名前で入る"), this);
    m_cmdSignIn->setObjectName(QStringLiteral("cmdTeacherSignIn"));
    m_cmdSignIn->setGeometry(440, 2, 140, 28);
    m_cmdSignOut = new QPushButton(QStringLiteral("出る"), this);
    m_cmdSignOut->setObjectName(QStringLiteral("cmdTeacherSignOut"));
    // The same place as the sign-in button: only one of the two is shown at a time.
    m_cmdSignOut->setGeometry(440, 2, 140, 28);
    m_cmdSignOut->hide();
    m_lblState = new QLabel(NotSignedIn, this);
    m_lblState->setObjectName(QStringLiteral("lblTeacherState"));
    m_lblState->setGeometry(592, 0, 580, 32);
    m_lblState->setWordWrap(true);
    m_lblState->setTextFormat(Qt::PlainText);

    platform::ConnectHandler(m_cmdSignIn, &QPushButton::clicked, this, &TeacherSignIn::signIn);
    platform::ConnectHandler(m_txtPassword, &QLineEdit::returnPressed, this,
                             &TeacherSignIn::signIn);
    platform::ConnectHandler(m_txtUser, &QLineEdit::returnPressed, this, &TeacherSignIn::signIn);
    platform::ConnectHandler(m_cmdSignOut, &QPushButton::clicked, this, &TeacherSignIn::signOut);
    // Watches the top-level window as it is now, to notice its closing. The widget has to be built
    // inside its final window, because eventFilter() compares against window() at the time of the
    // event.
    if (parent)
        parent->window()->installEventFilter(this);
}

TeacherSignIn::~TeacherSignIn()
{
    // A request still under way counts too, since its answer could otherwise sign a teacher in
    // with no widget left to sign her out.
    if (signedIn() || m_signingIn)
        platform::SignOutTeacher();
}

void TeacherSignIn::signIn()
{
    // Return in either field leads here as well as the button, so a second press during a request
    // has to be stopped here.
    if (m_signingIn || signedIn())
        return;
    // Only the name is trimmed and required. The password is passed as typed and may be empty, as
    // its placeholder says.
    const QString user = m_txtUser->text().trimmed();
    if (user.isEmpty()) {
        showState(QStringLiteral("先生の名前（サーバーで使う名前）を入れてください。"));
        m_txtUser->setFocus();
        return;
    }
    // The password goes to the record at once and leaves the field.
    const QString password = m_txtPassword->text();
    m_txtPassword->clear();
    // Set before the request goes out, so that answered() clears it even if the answer came at
    // once.
    m_signingIn = true;
    m_cmdSignIn->setEnabled(false);
    m_txtUser->setEnabled(false);
    m_txtPassword->setEnabled(false);
    showState(QStringLiteral("学校のサーバーに つないでいます…"));
    // platform::TeacherSignIn is the type of the answer, not this widget of the same name.
    platform::SignInTeacher(user, password, this, [this](const platform::TeacherSignIn &result) {
        platform::RunHandler([&] { answered(result); });
    });
}

void TeacherSignIn::answered(const platform::TeacherSignIn &result)
{
    // Unlocked whatever the answer was, so a refused teacher can try again.
    m_signingIn = false;
    m_cmdSignIn->setEnabled(true);
    m_txtUser->setEnabled(true);
    m_txtPassword->setEnabled(true);
    // The page closed while the server was asked: no one stays signed in behind it.
    if (result.signedIn && !window()->isVisible()) {
        // This path returns before m_teacher is set, so the name just accepted is not kept here.
        platform::SignOutTeacher();
        showState(NotSignedIn);
        emit signedInChanged(false);
        return;
    }
    m_teacher = result.signedIn ? result.teacher : QString();
    m_cmdSignIn->setVisible(!signedIn());
    m_cmdSignOut->setVisible(signedIn());
    // Read-only rather than hidden, so the name stays in view while the teacher is signed in.
    m_txtUser->setReadOnly(signedIn());
    m_txtPassword->setVisible(!signedIn());
    m_lblPassword->setVisible(!signedIn());
    showState(result.message);
    // signIn() emptied the password, so after a refusal that is the field to fill again.
    if (!signedIn())
        m_txtPassword->setFocus();
    emit signedInChanged(signedIn());
}

void TeacherSignIn::signOut()
{
    // Taken before the state is cleared, so listeners hear of a sign-out only when someone was
    // signed in.
    const bool was = signedIn();
    platform::SignOutTeacher();
    m_teacher.clear();
    m_txtPassword->clear();
    m_cmdSignIn->setVisible(true);
    m_cmdSignOut->setVisible(false);
    m_txtUser->setReadOnly(false);
    m_txtPassword->setVisible(true);
    m_lblPassword->setVisible(true);
    showState(NotSignedIn);
    if (was)
        emit signedInChanged(false);
}

void TeacherSignIn::showState(const QString &message)
{
    m_lblState->setText(message);
    m_lblState->setAccessibleName(message);
}

void TeacherSignIn::refresh()
{
    // Goes through signOut() so that the controls and the listeners follow, rather than just
    // dropping the name.
    if (signedIn() && platform::SignedInTeacher() != m_teacher)
        signOut();
}

void TeacherSignIn::showEvent(QShowEvent *event)
{
    // The record may have been opened anew meanwhile, without the teacher.
    refresh();
    QWidget::showEvent(event);
}

bool TeacherSignIn::eventFilter(QObject *watched, QEvent *event)
{
    // A filter runs before the window handles the close itself. A request still under way is not
    // caught here; answered() deals with it by checking whether the window is visible.
    if (watched == window() && event->type() == QEvent::Close && signedIn())
        signOut();
    // The event is passed on, so this filter does not keep the window from closing.
    return QWidget::eventFilter(watched, event);
}
