#include "parenttests.h"

#include "windows/elements/elements.h"
#include "windows/elements/holdbutton.h"
#include "windows/elements/windowfonts.h"

#include "drill/children.h"
#include "drill/rules/testrule.h"
#include "platform/handlers.h"

#include <QLabel>
#include <QSpinBox>

using elements::SetUpLabel;

namespace {

const QColor White(0xFF, 0xFF, 0xFF);
const QColor Yellow(0xFF, 0xFF, 0x80);
constexpr int RowHeight = 17;
constexpr int ListWidth = 350;

} // namespace

ParentTests::ParentTests(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ParentTests"));
    const QFont listFont = windowfonts::Font(windowfonts::Gothic, 9);
    const QFont titleFont = windowfonts::Font(windowfonts::Gothic, 9.75);

    SetUpLabel(new QLabel(this), "lblTests",
               QStringLiteral("最近のテスト（くくカードの段の名前から）"), Yellow, titleFont,
               QRect(0, 0, ListWidth, 18), Qt::AlignLeft, false);
    for (int row = 0; row < platform::LatestTestCount; ++row) {
        m_lblTest[size_t(row)] = SetUpLabel(
                new QLabel(this), QStringLiteral("lblTest_%1").arg(row).toLatin1().constData(),
                QString(), White, listFont,
                QRect(6, 20 + row * RowHeight, ListWidth - 6, RowHeight), Qt::AlignLeft, false);
    }

    const int left = ListWidth + 12;
    SetUpLabel(new QLabel(this), "lblLimits", QStringLiteral("合格の制限時間（秒）"), Yellow,
               titleFont, QRect(left, 0, 220, 18), Qt::AlignLeft, false);
    for (const tovikbas::TestKind kind :
         {tovikbas::TestKind::Agari, tovikbas::TestKind::Sagari, tovikbas::TestKind::Barabara,
          tovikbas::TestKind::Meijin}) {
        const int i = int(kind);
        const int x = left + (i % 2) * 110;
        const int y = 20 + (i / 2) * 25;
        QLabel *name = SetUpLabel(new QLabel(this),
                                  QStringLiteral("lblLimit_%1").arg(i).toLatin1().constData(),
                                  tovikbas::KindName(kind), White, listFont,
                                  QRect(x, y + 3, 52, 18), Qt::AlignLeft, false);
        auto *spin = new QSpinBox(this);
        spin->setObjectName(QStringLiteral("spnLimit_%1").arg(i));
        spin->setRange(tovikbas::LowestLimitSeconds, tovikbas::HighestLimitSeconds);
        spin->setFont(listFont);
        spin->setGeometry(x + 52, y, 54, 24);
        spin->setAccessibleName(QStringLiteral("%1の制限時間（秒）").arg(tovikbas::KindName(kind)));
        // The window's white text would vanish on the white box.
        elements::SetColours(spin, Qt::black);
        spin->setKeyboardTracking(false);
        name->setBuddy(spin);
        m_spnLimit[size_t(i)] = spin;
    }
    // Joined so that a wrap never splits the fraction: "3分の" at a line's end reads as
    // three minutes.
    const QChar join(0x2060);
    m_goldRule = QStringLiteral("9問すべて正解で制限時間内なら合格、その") + QStringLiteral("3")
            + join + QStringLiteral("分") + join + QStringLiteral("の") + join
            + QStringLiteral("2以内なら金のはんこ。");
    m_lblGold = SetUpLabel(new QLabel(this), "lblGold", m_goldRule, White,
                           windowfonts::Font(windowfonts::Gothic, 8.25), QRect(left, 70, 220, 30),
                           Qt::AlignLeft, true);
    // Clear of テストの記録を見る above, which the child may have clicked to get here.
    m_cmdChangeLimits = new HoldButton(QStringLiteral("長押しで制限時間を変える"), this);
    m_cmdChangeLimits->setObjectName(QStringLiteral("cmdChangeLimits"));
    m_cmdChangeLimits->setFont(listFont);
    m_cmdChangeLimits->setGeometry(left, 104, 200, 22);
    m_cmdChangeLimits->setToolTip(QStringLiteral("おうちのかたが3秒押し続けると変えられます。"));
    m_cmdChangeLimits->setAccessibleDescription(m_cmdChangeLimits->toolTip());
    platform::ConnectHandler(m_cmdChangeLimits, &HoldButton::held, this,
                             [this] { setLimitsOpen(true); });
    setLimitsOpen(false);
    showLimits();
    for (int i = 0; i < 4; ++i) {
        platform::ConnectHandler(m_spnLimit[size_t(i)], &QSpinBox::valueChanged, this,
                                 [this, i] { limitChanged(tovikbas::TestKind(i)); });
    }
}

void ParentTests::showLimits()
{
    for (int i = 0; i < 4; ++i) {
        QSpinBox *spin = m_spnLimit[size_t(i)];
        const QSignalBlocker quiet(spin);
        spin->setValue(tovikbas::ChildLimitSeconds(tovikbas::TestKind(i)));
    }
}

void ParentTests::setLimitsOpen(bool open)
{
    m_lblGold->setText(m_goldRule);
    for (QSpinBox *spin : m_spnLimit)
        spin->setEnabled(open);
    m_cmdChangeLimits->setVisible(!open);
    if (open)
        m_spnLimit[0]->setFocus();
}

void ParentTests::hideEvent(QHideEvent *event)
{
    setLimitsOpen(false);
    QWidget::hideEvent(event);
}

void ParentTests::limitChanged(tovikbas::TestKind kind)
{
    const platform::ChildChange change =
            tovikbas::StoreChildLimitSeconds(kind, m_spnLimit[size_t(kind)]->value());
    if (change == platform::ChildChange::Done)
        return;
    // Said, and the limit that still holds shown again: nothing changed.
    showLimits();
    m_lblGold->setText(change == platform::ChildChange::Refused
                               ? QStringLiteral("先生の なまえで はいってください。"
                                                "変わっていません。")
                               : QStringLiteral("記録を保存できないため、変わっていません。"));
}

QString ParentTests::Line(const platform::TestRecord &test)
{
    const QString when = test.atUtc.toLocalTime().toString(QStringLiteral("M/d H:mm"));
    const QString time = QString::number(test.ms / 100 / 10.0, 'f', 1) + QStringLiteral("秒");
    QString result;
    if (!test.finished)
        result = QStringLiteral("中止（%1問答えて）").arg(test.asked);
    else if (test.gold)
        result = QStringLiteral("合格（金）");
    else if (test.passed)
        result = QStringLiteral("合格");
    else
        result = QStringLiteral("%1問中%2問正解").arg(test.asked).arg(test.right);
    return QStringLiteral("%1　%2　%3　%4")
            .arg(when, tovikbas::TestName(test.table, test.kind), time, result);
}

void ParentTests::showTests(const QList<platform::TestRecord> &latest, bool available)
{
    for (int row = 0; row < platform::LatestTestCount; ++row) {
        QString line;
        if (row < latest.size())
            line = Line(latest[row]);
        else if (row == 0 && available)
            line = QStringLiteral("まだありません");
        m_lblTest[size_t(row)]->setText(line);
        m_lblTest[size_t(row)]->setAccessibleName(line);
    }
}
