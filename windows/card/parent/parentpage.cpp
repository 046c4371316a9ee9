/*
 * Stacks the sections under a title and a back button, in the order they were added. addSection
 * lays the page out at once; after a section grows, shrinks or is hidden, layOut has to be called
 * again. It returns the height needed but does not resize the page.
 */
#include "parentpage.h"

#include "windows/elements/elements.h"
#include "windows/elements/uiscale.h"
#include "windows/elements/windowfonts.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QColor Yellow(0xFF, 0xFF, 0x80);

constexpr int Margin = 13;
constexpr int TitleTop = 4;
constexpr int TitleHeight = 40;
constexpr int BackWidth = 190;
constexpr int SectionGap = 8;

} // namespace

ParentPage::ParentPage(int width, QWidget *parent) : QWidget(parent), m_width(width)
{
    setObjectName(QStringLiteral("parentPage"));
    setAccessibleName(QStringLiteral("おうちのかたへ"));
    m_lblTitle = elements::SetUpLabel(
            new QLabel(this), "lblParentsTitle", QStringLiteral("おうちのかたへ"), Yellow,
            windowfonts::Font(windowfonts::Gothic, 14.25, true),
            QRect(Margin, TitleTop, width - 2 * Margin - BackWidth - 8, TitleHeight), Qt::AlignLeft,
            false);
    m_lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_cmdBack = new QPushButton(QStringLiteral("くくカードに もどる"), this);
    m_cmdBack->setObjectName(QStringLiteral("cmdParentsBack"));
    m_cmdBack->setFont(windowfonts::Font(windowfonts::Gothic, 11, true));
    m_cmdBack->setGeometry(width - Margin - BackWidth, TitleTop, BackWidth, TitleHeight);
    m_cmdBack->setFocusPolicy(Qt::StrongFocus);
}

void ParentPage::addSection(QWidget *section)
{
    // setParent hides a visible widget, so a section already made on this page is left alone.
    if (section->parentWidget() != this)
        section->setParent(this);
    m_sections.append(section);
    layOut();
}

int ParentPage::layOut()
{
    int top = TitleTop + TitleHeight + SectionGap;
    for (QWidget *section : std::as_const(m_sections)) {
        // Not isVisible, which is false for each section as long as the page itself is not shown.
        if (section->isHidden())
            continue;
        const QRect base = uiscale::BaseGeometry(section);
        uiscale::SetGeometry(section, QRect(QPoint(Margin, top), base.size()));
        top += base.height() + SectionGap;
    }
    // Includes the gap under the last section: heights of 100 and 66 lead from 52 to 160 and then
    // 234.
    return top;
}
