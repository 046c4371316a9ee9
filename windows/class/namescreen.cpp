/*
 * Shows a class's children as a paged grid of name buttons and reports which one was pressed. The
 * constructor builds a fixed set of buttons once; setChildren() sorts its copy of the list and
 * showPage() rewrites the captions, so what a button stands for follows from its slot and m_page.
 * A click turns slot and page back into a child and stores the id before chosen() goes out; the
 * signal carries no argument, so a listener reads chosenChild().
 */
#include "namescreen.h"

#include "platform/handlers.h"
#include "windows/elements/elements.h"
#include "windows/elements/uiscale.h"
#include "windows/elements/windowfonts.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QColor Green(0x00, 0x80, 0x00);
const QColor White(0xFF, 0xFF, 0xFF);

constexpr int Width = 820;
constexpr int Height = 600;
constexpr int Left = 20;
constexpr int Top = 80;
constexpr int CellWidth = 195;
constexpr int CellHeight = 135;

} // namespace

QRect NameScreen::buttonRect(int slot)
{
    // Slot 5 is column 1 of row 1: x is 20 + 195 = 215 and y is 80 + 135 = 215. The 10 taken off
    // each size is the gap to the next button.
    return QRect(Left + (slot % Columns) * CellWidth, Top + (slot / Columns) * CellHeight,
                 CellWidth - 10, CellHeight - 10);
}

NameScreen::NameScreen(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("NameScreen"));
    setWindowTitle(QStringLiteral("なまえを おしてね"));
    setAutoFillBackground(true);
    elements::SetColours(this, White, Green);
    m_lblTitle = elements::SetUpLabel(
            new QLabel(this), "lblTitle", QStringLiteral("じぶんの なまえを おしてね"), White,
            windowfonts::Font(windowfonts::Gothic, 20, true), QRect(Left, 14, Width - 2 * Left, 54),
            Qt::AlignHCenter, false);
    const QFont big = windowfonts::Font(windowfonts::Gothic, 16, true);
    for (int slot = 0; slot < PerPage; ++slot) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("cmdName_%1").arg(slot));
        button->setGeometry(buttonRect(slot));
        button->setFont(big);
        button->setFocusPolicy(Qt::StrongFocus);
        platform::ConnectHandler(button, &QPushButton::clicked, this, [this, slot] {
            // Worked out at the click, not when connecting, because m_page changes later: slot 2
            // on page 1 is 1 * 12 + 2 = 14.
            const int index = m_page * PerPage + slot;
            if (index >= m_children.size())
                return;
            m_chosen = m_children.at(index).id;
            emit chosen();
        });
        m_cmdName[size_t(slot)] = button;
    }
    const QFont font = windowfonts::Font(windowfonts::Gothic, 14, true);
    // 80 + 3 * 135 + 10 = 495, so the 64 high foot row ends at 559, inside the window's 600.
    const int foot = Top + Rows * CellHeight + 10;
    m_cmdPrevious = new QPushButton(QStringLiteral("◀ まえ"), this);
    m_cmdPrevious->setObjectName(QStringLiteral("cmdPrevious"));
    m_cmdPrevious->setGeometry(Left, foot, CellWidth - 10, 64);
    m_cmdPrevious->setFont(font);
    m_cmdNext = new QPushButton(QStringLiteral("つぎ ▶"), this);
    m_cmdNext->setObjectName(QStringLiteral("cmdNext"));
    m_cmdNext->setGeometry(Left + 3 * CellWidth, foot, CellWidth - 10, 64);
    m_cmdNext->setFont(font);
    m_lblPage = elements::SetUpLabel(new QLabel(this), "lblPage", QString(), White, font,
                                     QRect(Left + CellWidth, foot, 2 * CellWidth - 10, 64),
                                     Qt::AlignHCenter, false);
    m_lblPage->setAlignment(Qt::AlignCenter);
    platform::ConnectHandler(m_cmdPrevious, &QPushButton::clicked, this,
                             [this] { showPage(m_page - 1); });
    platform::ConnectHandler(m_cmdNext, &QPushButton::clicked, this,
                             [this] { showPage(m_page + 1); });
    uiscale::SetFixedSize(this, QSize(Width, Height));
    uiscale::Follow(this);
}

void NameScreen::setChildren(const QList<platform::ClassChild> &children)
{
    m_children = children;
    // Stable, so children who share a number keep the order in which they were given.
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const platform::ClassChild &x, const platform::ClassChild &y) {
                         return x.number < y.number;
                     });
    // Also writes the captions anew; without it the buttons would still show the former list.
    showPage(0);
}

int NameScreen::pageCount() const
{
    // Rounds up: 12 children give 23 / 12 = 1 page, 13 give 24 / 12 = 2. An empty list would give
    // 0 and is raised to 1, which keeps the upper bound of the clamp in showPage() from falling
    // below 0.
    return std::max<int>(1, int((m_children.size() + PerPage - 1) / PerPage));
}

void NameScreen::showPage(int page)
{
    // A page outside the range becomes the nearest one that exists, so the arrow buttons may pass
    // m_page - 1 or m_page + 1 unchecked.
    m_page = std::clamp(page, 0, pageCount() - 1);
    for (int slot = 0; slot < PerPage; ++slot) {
        QPushButton *button = m_cmdName[size_t(slot)];
        const int index = m_page * PerPage + slot;
        if (index >= m_children.size()) {
            button->hide();
            continue;
        }
        const platform::ClassChild &child = m_children.at(index);
        QString name = child.name;
        // A button takes a single & as the mark of a shortcut key and would not draw it. The
        // accessible name below uses child.name, without the doubling.
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        // The name goes in last, so a % sign inside it is not taken for a place to fill.
        QString caption = QStringLiteral("%1ばん\n%2").arg(child.number).arg(name);
        if (!child.reading.isEmpty())
            caption += QLatin1Char('\n') + child.reading;
        button->setText(caption);
        button->setAccessibleName(QStringLiteral("%1ばん %2").arg(child.number).arg(child.name));
        button->show();
    }
    m_cmdPrevious->setVisible(pageCount() > 1);
    m_cmdNext->setVisible(pageCount() > 1);
    m_cmdPrevious->setEnabled(m_page > 0);
    m_cmdNext->setEnabled(m_page + 1 < pageCount());
    m_lblPage->setText(pageCount() > 1 ? QStringLiteral("%1 / %2").arg(m_page + 1).arg(pageCount())
                                       : QString());
}

QPushButton *NameScreen::buttonOf(int number) const
{
    // Searches the shown page only: a child on another page gives nullptr. Should a number occur
    // twice on the page, the first in sorted order wins.
    for (int slot = 0; slot < PerPage; ++slot) {
        const int index = m_page * PerPage + slot;
        if (index < m_children.size() && m_children.at(index).number == number)
            return m_cmdName[size_t(slot)];
    }
    return nullptr;
}
