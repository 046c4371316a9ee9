#include "childrow.h"

#include "windows/elements/elements.h"
#include "windows/elements/holdbutton.h"
#include "windows/elements/windowfonts.h"

#include "drill/children.h"
#include "platform/handlers.h"
#include "platform/record/recordstore.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using elements::SetUpLabel;
using platform::ConnectHandler;

namespace {

const QColor White(0xFF, 0xFF, 0xFF);
const QColor Yellow(0xFF, 0xFF, 0x80);
const QColor Pink(0xFF, 0xC0, 0xFF);

constexpr int LineHeight = 24;
// The buttons to hold stand at the row's left end, clear of 名前を変える and 記録を消す, so
// that the second click of a double click never lands on one.
constexpr int HoldWidth = 150;

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int left,
                        int width)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, 0, width, LineHeight);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QString quoted(const platform::ChildRecord &child)
{
    return QStringLiteral("「%1」").arg(tovikbas::ShownName(child));
}

platform::ChildRecord current()
{
    for (const platform::ChildRecord &child : tovikbas::Children()) {
        if (child.id == tovikbas::CurrentChild())
            return child;
    }
    return {};
}

} // namespace

ChildRow::ChildRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("childRow"));
    const QFont font = windowfonts::Font(windowfonts::Gothic, 9.75);
    setFont(font);
    const QFont nameFont = windowfonts::Font(windowfonts::Gothic, 11, true);

    m_lblChild = SetUpLabel(new QLabel(this), "lblChild", QString(), White, nameFont,
                            QRect(0, 3, 236, LineHeight), Qt::AlignLeft, false);
    m_cmdRename = makeButton(this, "cmdRename", QStringLiteral("名前を変える"), 240, 104);
    m_cmdAddChild = makeButton(this, "cmdAddChild", QStringLiteral("子どもを ついか"), 350, 112);
    m_cmdRemoveChild = makeButton(this, "cmdRemoveChild", QStringLiteral("記録を消す"), 468, 96);

    m_lblName = SetUpLabel(new QLabel(this), "lblName", QString(), Yellow, font,
                           QRect(0, 4, 120, LineHeight), Qt::AlignLeft, false);
    m_txtChildName = new QLineEdit(this);
    m_txtChildName->setObjectName(QStringLiteral("txtChildName"));
    m_txtChildName->setGeometry(122, 0, 190, LineHeight);
    m_txtChildName->setFont(nameFont);
    // Room for a name too long, so that the row can say why it is refused.
    m_txtChildName->setMaxLength(40);
    elements::SetColours(m_txtChildName, Qt::black);
    m_txtChildName->setAccessibleName(QStringLiteral("名前"));
    m_cmdNameOk = makeButton(this, "cmdNameOk", QStringLiteral("決める"), 318, 80);

    m_lblConfirm = SetUpLabel(new QLabel(this), "lblConfirm", QString(), Yellow, font,
                              QRect(HoldWidth + 6, 4, 478 - HoldWidth - 6, LineHeight),
                              Qt::AlignLeft, false);
    m_cmdRenameOk = new HoldButton(QStringLiteral("長押しで名前を変える"), this);
    m_cmdRenameOk->setObjectName(QStringLiteral("cmdRenameOk"));
    m_cmdRenameOk->setGeometry(0, 0, HoldWidth, LineHeight);
    m_cmdRemoveOk = new HoldButton(QStringLiteral("長押しで消す"), this);
    m_cmdRemoveOk->setObjectName(QStringLiteral("cmdRemoveOk"));
    m_cmdRemoveOk->setGeometry(0, 0, HoldWidth, LineHeight);
    m_cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("やめる"), 484, 80);

    m_lblChildMessage = SetUpLabel(new QLabel(this), "lblChildMessage", QString(), White, font,
                                   QRect(0, LineHeight + 4, 564, 18), Qt::AlignLeft, false);

    ConnectHandler(m_cmdRename, &QPushButton::clicked, this, &ChildRow::cmdRename_Click);
    ConnectHandler(m_cmdAddChild, &QPushButton::clicked, this, &ChildRow::cmdAddChild_Click);
    ConnectHandler(m_cmdRemoveChild, &QPushButton::clicked, this, &ChildRow::cmdRemoveChild_Click);
    ConnectHandler(m_cmdNameOk, &QPushButton::clicked, this, &ChildRow::cmdNameOk_Click);
    ConnectHandler(m_txtChildName, &QLineEdit::returnPressed, this, &ChildRow::cmdNameOk_Click);
    ConnectHandler(m_cmdRenameOk, &HoldButton::held, this, &ChildRow::cmdRenameOk_Held);
    ConnectHandler(m_cmdRemoveOk, &HoldButton::held, this, &ChildRow::cmdRemoveOk_Held);
    ConnectHandler(m_cmdCancel, &QPushButton::clicked, this, &ChildRow::cmdCancel_Click);
    setMode(Mode::Showing);
}

void ChildRow::showChildren()
{
    m_lblChild->setText(QStringLiteral("子ども：%1").arg(tovikbas::ShownName(current())));
    setMode(Mode::Showing);
}

void ChildRow::showDrillState()
{
    m_cmdRemoveChild->setEnabled(!tovikbas::stage().answering());
}

void ChildRow::setMode(Mode mode)
{
    m_mode = mode;
    const bool showing = mode == Mode::Showing;
    const bool naming = mode == Mode::Adding || mode == Mode::Renaming;
    m_lblChild->setVisible(showing);
    m_cmdRename->setVisible(showing);
    m_cmdAddChild->setVisible(showing);
    // The last child stays: there is always someone to answer.
    m_cmdRemoveChild->setVisible(showing && tovikbas::Children().size() > 1);
    m_lblName->setVisible(naming);
    m_txtChildName->setVisible(naming);
    m_cmdNameOk->setVisible(naming);
    m_lblConfirm->setVisible(mode == Mode::Removing || mode == Mode::AskingRename);
    m_cmdRenameOk->setVisible(mode == Mode::AskingRename);
    m_cmdRemoveOk->setVisible(mode == Mode::Removing);
    m_cmdCancel->setVisible(!showing);
    say(QString());
}

void ChildRow::say(const QString &message, bool refusal)
{
    elements::SetColours(m_lblChildMessage, refusal ? Pink : White);
    m_lblChildMessage->setText(message);
}

void ChildRow::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves what is being asked before it closes the card.
    if (m_mode != Mode::Showing && event->key() == Qt::Key_Escape
        && event->modifiers() == Qt::NoModifier) {
        cmdCancel_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChildRow::hideEvent(QHideEvent *event)
{
    if (m_mode != Mode::Showing)
        setMode(Mode::Showing);
    QWidget::hideEvent(event);
}

void ChildRow::cmdRename_Click()
{
    setMode(Mode::AskingRename);
    m_lblConfirm->setText(QStringLiteral("おうちのかたが3秒押し続けてください。"));
    say(QStringLiteral("名前は くくカードと、保存した記録に出ます。"));
    m_cmdCancel->setFocus();
}

void ChildRow::cmdRenameOk_Held()
{
    if (m_mode != Mode::AskingRename)
        return;
    const platform::ChildRecord child = current();
    setMode(Mode::Renaming);
    m_lblName->setText(QStringLiteral("新しい名前"));
    m_txtChildName->setText(child.name);
    m_txtChildName->selectAll();
    m_txtChildName->setFocus();
}

void ChildRow::cmdAddChild_Click()
{
    setMode(Mode::Adding);
    m_lblName->setText(QStringLiteral("ついかする子の名前"));
    m_txtChildName->clear();
    m_txtChildName->setFocus();
}

void ChildRow::cmdRemoveChild_Click()
{
    const platform::ChildRecord child = current();
    const int answers = platform::CountChildAnswers(child.id);
    if (answers < 0) {
        say(QStringLiteral("記録が読めないため、消せません。"), true);
        return;
    }
    setMode(Mode::Removing);
    m_lblConfirm->setText(QStringLiteral("%1の記録を消しますか？").arg(quoted(child)));
    say(QStringLiteral("答え %1回分が消え、もとに戻せません。消すには3秒押し続けます。")
                .arg(answers),
        true);
    m_cmdCancel->setFocus();
}

void ChildRow::cmdNameOk_Click()
{
    if (m_mode != Mode::Adding && m_mode != Mode::Renaming)
        return;
    const bool adding = m_mode == Mode::Adding;
    const qint32 renamed = adding ? 0 : tovikbas::CurrentChild();
    const QString name = tovikbas::CleanChildName(m_txtChildName->text());
    QList<platform::ChildRecord> others = tovikbas::Children();
    others.removeIf([renamed](const platform::ChildRecord &child) { return child.id == renamed; });
    tovikbas::NameProblem problem = tovikbas::CheckChildName(name, others);
    platform::ChildChange change = platform::ChildChange::Done;
    if (problem == tovikbas::NameProblem::None) {
        change = adding ? platform::AddChild(name) : platform::RenameChild(renamed, name);
        if (change == platform::ChildChange::Duplicate)
            problem = tovikbas::NameProblem::Duplicate;
    }
    if (problem != tovikbas::NameProblem::None) {
        say(tovikbas::NameProblemText(problem), true);
        m_txtChildName->selectAll();
        m_txtChildName->setFocus();
        return;
    }
    if (change != platform::ChildChange::Done) {
        say(change == platform::ChildChange::Refused
                    ? platform::TeacherSignInNeeded()
                    : QStringLiteral("記録を保存できないため、変えられませんでした。"),
            true);
        return;
    }
    tovikbas::ChildrenEdited();
    say(adding ? QStringLiteral("「%1」をついかしました。右クリックの「だれが やる？」で選べます。")
                         .arg(name)
               : QStringLiteral("名前を「%1」にしました。").arg(name));
}

void ChildRow::cmdRemoveOk_Held()
{
    if (m_mode != Mode::Removing)
        return;
    if (tovikbas::stage().answering()) {
        say(QStringLiteral("問題が終わってから消してください。"), true);
        return;
    }
    const platform::ChildRecord child = current();
    const platform::ChildChange change = platform::RemoveChild(child.id);
    if (change != platform::ChildChange::Done) {
        setMode(Mode::Showing);
        say(change == platform::ChildChange::LastChild
                    ? QStringLiteral("ひとりだけのときは消せません。")
                    : change == platform::ChildChange::Refused
                    ? platform::TeacherSignInNeeded()
                    : QStringLiteral("記録を保存できないため、消せませんでした。"),
            true);
        return;
    }
    tovikbas::ChildrenEdited();
    say(QStringLiteral("%1の記録を消しました。").arg(quoted(child)));
}

void ChildRow::cmdCancel_Click()
{
    setMode(Mode::Showing);
}
