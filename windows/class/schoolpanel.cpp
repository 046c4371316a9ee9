/*
 * Shows how a school's record server is doing and which computers it knows. Two paths feed the
 * panel: refresh() reads a whole status and fills every part, while followLink() takes what
 * SchoolLinkWatch holds and renews just the link, problem and waiting texts. Both end in
 * showLink(), which relies on the m_uri that refresh() stored. refresh() also decides whether the
 * panel is shown, and followLink() does nothing while it is not visible, so refresh() has to come
 * first.
 */
#include "schoolpanel.h"

#include "platform/handlers.h"
#include "platform/record/recordstore.h"
#include "platform/record/schoollinkwatch.h"
#include "platform/wallclock.h"
#include "windows/elements/windowfonts.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using platform::SchoolProblem;

namespace {

const QColor Reached(0x00, 0x66, 0x00);
const QColor Away(0xB0, 0x00, 0x00);
const QColor Checking(0x60, 0x60, 0x60);
const QColor Held(0x8A, 0x4B, 0x00);
const QColor HeldRow(0xFF, 0xEB, 0xC8);

// Changes a copy of the label's palette and sets it back, so the label's other colours stay.
// WindowText is the role a QLabel draws its text with.
void setInk(QLabel *label, const QColor &ink)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ink);
    label->setPalette(palette);
}

QString contactTime(const QDateTime &utc)
{
    // A computer without a valid contact time gets a dash instead of an empty cell.
    if (!utc.isValid())
        return QStringLiteral("—");
    // Converted before the days are compared, because the calendar day depends on the time zone:
    // 20:00 UTC is already 5:00 of the next day at UTC+9. Seconds are shown for today only.
    const QDateTime local = utc.toLocalTime();
    if (local.date() == platform::WallToday())
        return QStringLiteral("今日 ") + local.toString(QStringLiteral("H:mm:ss"));
    return local.toString(QStringLiteral("M月d日 H:mm"));
}

} // namespace

SchoolPanel::SchoolPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("SchoolPanel"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto label = [this](const char *name) {
        auto *made = new QLabel(this);
        made->setObjectName(QLatin1String(name));
        // By default a QLabel guesses whether its text is rich text; plain format shows an address
        // or a computer's text letter by letter, even with angle brackets in it.
        made->setTextFormat(Qt::PlainText);
        return made;
    };
    m_lblTitle = label("lblSchoolTitle");
    m_lblTitle->setText(QStringLiteral("学校のサーバーの記録"));
    m_lblTitle->setFont(windowfonts::Font(windowfonts::Gothic, 10, true));
    m_lblPlace = label("lblSchoolPlace");
    m_lblPlace->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblLink = label("lblSchoolLink");
    m_lblLink->setFont(windowfonts::Font(windowfonts::Gothic, 10, true));
    m_lblProblem = label("lblSchoolProblem");
    m_lblProblem->setWordWrap(true);
    m_lblProblem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblProblem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_txtDetail = new QPlainTextEdit(this);
    m_txtDetail->setObjectName(QStringLiteral("txtSchoolDetail"));
    m_txtDetail->setReadOnly(true);
    // libpq's long words (paths, addresses) break anywhere rather than scroll sideways.
    m_txtDetail->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_txtDetail->setFont(windowfonts::Font(windowfonts::Gothic, 9));
    m_txtDetail->setAccessibleName(QStringLiteral("くわしい理由"));
    m_txtDetail->hide();
    m_lblWaiting = label("lblSchoolWaiting");
    m_lblWaiting->setWordWrap(true);
    m_lblComputers = label("lblComputers");
    m_lblComputers->setWordWrap(true);

    m_lstComputers = new QTreeWidget(this);
    m_lstComputers->setObjectName(QStringLiteral("lstComputers"));
    m_lstComputers->setRootIsDecorated(false);
    m_lstComputers->setUniformRowHeights(true);
    m_lstComputers->setSelectionMode(QAbstractItemView::NoSelection);
    m_lstComputers->setHeaderLabels({QStringLiteral("コンピューター"), QStringLiteral("最後の連絡"),
                                     QStringLiteral("送信待ち（その時）")});
    // A stretched last section would ignore the width fitted to its contents. With this off,
    // columns 1 and 2 are as wide as their text and the computer's name in column 0 takes the
    // rest.
    m_lstComputers->header()->setStretchLastSection(false);
    m_lstComputers->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_lstComputers->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_lstComputers->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);

    m_cmdRefresh = new QPushButton(QStringLiteral("更新"), this);
    m_cmdRefresh->setObjectName(QStringLiteral("cmdSchoolRefresh"));
    m_cmdRefresh->setToolTip(QStringLiteral("サーバーの様子を読み直します"));
    platform::ConnectHandler(m_cmdRefresh, &QPushButton::clicked, this, &SchoolPanel::refresh);
    // The sender tells of each change; the server itself is asked only by 更新 and on opening.
    platform::ConnectHandler(&platform::SchoolLinkWatch::instance(),
                             &platform::SchoolLinkWatch::changed, this, &SchoolPanel::followLink);
    // Hidden explicitly, so showing the parent does not bring the panel up; it appears once
    // refresh() finds a school's record.
    hide();
}

QString SchoolPanel::problemText(SchoolProblem problem)
{
    // There is no default case, so a compiler that checks switches over enums can point out a
    // SchoolProblem without a text. None leaves the switch and gets the empty string at the end.
    switch (problem) {
    case SchoolProblem::None:
        break;
    case SchoolProblem::WrongAddress:
        return QStringLiteral("記録の場所（設定 Record）の書き方がまちがっています。"
                              "postgresql://ユーザー@サーバー:ポート/データベース の形に"
                              "直してください。");
    case SchoolProblem::PasswordInAddress:
        return QStringLiteral(
                "記録の場所（設定 Record）にパスワードが書かれているので、使いません。"
                "パスワードは設定から消して、~/.pgpass（権限 0600）に書いてください。");
    case SchoolProblem::NoDriver:
        return QStringLiteral("このコンピューターには PostgreSQL につなぐ部品がありません。"
                              "パッケージ libqt6sql6-psql を入れてください。");
    case SchoolProblem::Unreachable:
        return QStringLiteral("サーバーにつながりません。サーバーが動いているか、ネットワークと、"
                              "記録の場所のサーバー名・ポートを確かめてください。");
    case SchoolProblem::UnknownDatabase:
        return QStringLiteral("サーバーに、記録の場所に書かれたデータベースがありません。"
                              "データベース名を確かめてください。");
    case SchoolProblem::LoginRefused:
        return QStringLiteral("サーバーがログインを断りました。ユーザー名と、~/.pgpass の"
                              "パスワードを確かめてください。");
    case SchoolProblem::NewerServer:
        return QStringLiteral(
                "サーバーの記録は、このコンピューターより新しい tovik で作られています。"
                "このコンピューターの tovik を新しくしてください。"
                "サーバーには何も書きこんでいません。");
    case SchoolProblem::NotPermitted:
        return QStringLiteral("このログインには記録を使う権限がありません。ユーザーに役割 "
                              "tovik_computer（先生は tovik_teacher）をつけてください。");
    case SchoolProblem::SchemaFailed:
        return QStringLiteral("サーバーの記録を読めないか、新しい形にできませんでした。");
    case SchoolProblem::Lost:
        return QStringLiteral("答えを送っているとちゅうで、サーバーとの接続が切れました。"
                              "つながりしだい、もう一度送ります。");
    case SchoolProblem::RowsRefused:
        return QStringLiteral("サーバーが答えを受け取りませんでした。");
    case SchoolProblem::QueueTrouble:
        return QStringLiteral("このコンピューターの送信待ちの記録を読み書きできません。");
    }
    return {};
}

void SchoolPanel::refresh()
{
    const platform::SchoolStatus status = platform::ReadSchoolStatus();
    setVisible(status.school);
    if (!status.school)
        return;
    // Stored before the calls below, since showPlace() prints m_uri and showLink() looks for it in
    // the detail text.
    m_uri = status.uri;
    m_computer = status.computer;
    showPlace();
    showLink(status.reachable, status.problemKind, status.problem, status.waiting);
    showComputers(status);
}

void SchoolPanel::followLink()
{
    const platform::SchoolLink link = platform::SchoolLinkWatch::current();
    // isVisible() is also false while the window around the panel is hidden. A change that comes
    // then is dropped, not kept for later; the next refresh() fills the texts again.
    if (!isVisible() || !link.school)
        return;
    showLink(link.reachable, link.problem, link.detail, link.waiting);
}

void SchoolPanel::showLink(bool reachable, SchoolProblem problem, const QString &detail,
                           int waiting)
{
    // The two inputs give four headings. Without a problem, reachable is green and not reachable
    // is grey, meaning still being checked rather than failed. With a problem both are red, but
    // the words tell a server that answers from one that cannot be used.
    if (problem == SchoolProblem::None) {
        m_lblLink->setText(reachable ? QStringLiteral("● サーバーにつながっています")
                                     : QStringLiteral("● サーバーを確かめています…"));
        setInk(m_lblLink, reachable ? Reached : Checking);
        // The problem texts from an earlier call are emptied here, so a link that has recovered
        // does not keep showing its old trouble.
        m_lblProblem->clear();
        m_txtDetail->clear();
        m_txtDetail->hide();
    } else {
        m_lblLink->setText(
                reachable ? QStringLiteral("● サーバーにつながっていますが、問題があります")
                          : QStringLiteral("● サーバーを使えません"));
        setInk(m_lblLink, Away);
        // The reason as the program said it, the address in it as shown above.
        QString said = detail;
        // m_uri is empty until refresh() has found a school's record, and an empty search text
        // would match at every position of the detail.
        if (!m_uri.isEmpty())
            said.replace(m_uri, platform::AddressShown(m_uri));
        m_lblProblem->setText(problemText(problem)
                              + QStringLiteral("答えはこのコンピューターにためてあり、"
                                               "なくなりません。"));
        // The replacement above finds only the exact spelling of m_uri, so the finished text goes
        // through AddressShown() as a whole too.
        m_txtDetail->setPlainText(QStringLiteral("くわしく: %1").arg(platform::AddressShown(said)));
        m_txtDetail->show();
    }
    // The count has three meanings: above 0 is the number of answers not yet delivered, 0 means
    // all have arrived, and below 0 means the count is not known yet.
    if (waiting > 0) {
        m_lblWaiting->setText(
                QStringLiteral(
                        "このコンピューターに、まだサーバーに届いていない答えが %1 件あります。")
                        .arg(waiting));
        setInk(m_lblWaiting, Held);
    } else {
        m_lblWaiting->setText(
                waiting == 0 ? QStringLiteral("このコンピューターの答えは、すべてサーバーに"
                                              "届いています。")
                             : QStringLiteral("このコンピューターの送信待ちの数は、まだ"
                                              "分かりません。"));
        // Takes the panel's own text colour again, undoing the Held ink that an earlier call may
        // have set.
        setInk(m_lblWaiting, palette().color(QPalette::WindowText));
    }
    // Set after both texts are final, so a screen reader gets the same words as the eye.
    m_lblWaiting->setAccessibleName(m_lblWaiting->text());
    m_lblLink->setAccessibleName(m_lblLink->text());
}

void SchoolPanel::showComputers(const platform::SchoolStatus &status)
{
    // Emptied before the check below, so rows from an earlier reading do not stay beside a message
    // that nothing is known.
    m_lstComputers->clear();
    // An empty list has two causes, told apart by status.reachable: the server has heard from no
    // computer yet, or it could not be asked.
    if (status.computers.isEmpty()) {
        m_lblComputers->setText(status.reachable
                                        ? QStringLiteral("サーバーは、まだどのコンピューターからも"
                                                         "答えを受け取っていません。")
                                        : QStringLiteral("サーバーにつながるまで、ほかの"
                                                         "コンピューターの様子は分かりません。"));
        return;
    }
    int holding = 0;
    for (const platform::ComputerState &computer : status.computers) {
        // Rows are matched by computer name. If the server last heard of 3 waiting answers here
        // and the queue now holds 0, this row shows none and is not marked; with status.waiting at
        // -1 the server's 3 stands.
        const bool mine = computer.name == status.computer;
        // This computer's own count is known now, not only as of its last contact.
        const int waiting = mine && status.waiting >= 0 ? status.waiting : computer.waiting;
        // Giving the tree as parent appends the row and hands it to the tree, which deletes it in
        // clear().
        auto *item = new QTreeWidgetItem(m_lstComputers);
        item->setText(0,
                      mine ? QStringLiteral("%1（このコンピューター）").arg(computer.name)
                           : computer.name);
        item->setText(1, contactTime(computer.lastContactUtc));
        item->setText(2,
                      waiting > 0 ? QStringLiteral("%1 件").arg(waiting) : QStringLiteral("なし"));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        if (waiting > 0) {
            // Counts computers, not answers: rows with 3, 0 and 5 waiting make 2.
            ++holding;
            QFont bold = item->font(0);
            bold.setBold(true);
            for (int column = 0; column < 3; ++column) {
                item->setFont(column, bold);
                item->setBackground(column, HeldRow);
                item->setForeground(column, Held);
            }
            item->setToolTip(2,
                             QStringLiteral("最後の連絡のとき、まだ送っていない答えがありました"));
        }
    }
    m_lblComputers->setText(
            holding > 0
                    ? QStringLiteral("サーバーが知っているコンピューター %1 台（送信待ちの答えが"
                                     "あったもの %2 台）")
                              .arg(status.computers.size())
                              .arg(holding)
                    : QStringLiteral("サーバーが知っているコンピューター %1 台（送信待ちなし）")
                              .arg(status.computers.size()));
}

void SchoolPanel::showPlace()
{
    // The shortening depends on the label's width, so this runs both when refresh() brings a new
    // address and after each resize. It starts from the whole text each time; shortening the
    // label's own text again could not bring letters back when the panel grows.
    const QString whole = QStringLiteral("記録の場所: %1").arg(platform::AddressShown(m_uri));
    m_lblPlace->setText(
            m_lblPlace->fontMetrics().elidedText(whole, Qt::ElideMiddle, m_lblPlace->width()));
    m_lblPlace->setToolTip(whole);
    // The visible text may be cut, so the accessible name carries the whole address.
    m_lblPlace->setAccessibleName(whole);
}

void SchoolPanel::resizeEvent(QResizeEvent *event)
{
    // The link on the left, the other computers on the right.
    const int right = width() * 11 / 20;
    // At a width of 1000, right is 550 and wide is 530: the left column runs from 10 to 540 and
    // the right one from 550 to 990.
    const int wide = right - 20;
    m_lblTitle->setGeometry(10, 6, wide - 100, 24);
    // The button ends flush with the left column. The title is 100 narrower than the column, which
    // leaves room for the button's 90 and a gap of 10.
    m_cmdRefresh->setGeometry(10 + wide - 90, 4, 90, 26);
    m_lblPlace->setGeometry(10, 34, wide, 20);
    m_lblLink->setGeometry(10, 56, wide, 22);
    m_lblProblem->setGeometry(10, 80, wide, 70);
    m_txtDetail->setGeometry(10, 152, wide, 46);
    m_lblWaiting->setGeometry(10, 200, wide, 26);
    m_lblComputers->setGeometry(right, 6, width() - right - 10, 38);
    // At the panel's Height of 232 the list is 178 high and ends at 224, about level with the
    // waiting line on the left, which ends at 226.
    m_lstComputers->setGeometry(right, 46, width() - right - 10, height() - 54);
    // Must follow the new geometry of m_lblPlace, whose width decides where the address is cut.
    showPlace();
    QFrame::resizeEvent(event);
}
