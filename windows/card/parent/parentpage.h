#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

// おうちのかたへ: all of the card that is for the parent, a page of its own in the card's
// window that a hold on the child's page opens. Its sections stand one under the other at
// the page's width; a new one is added with addSection and placed under the last.
class ParentPage : public QWidget
{
    Q_OBJECT

public:
    // width: the card's, in base pixels.
    ParentPage(int width, QWidget *parent);

    // Places section under those before it, at the left margin; it keeps its own size.
    void addSection(QWidget *section);
    const QList<QWidget *> &sections() const { return m_sections; }
    // Places the sections again, as one of them may have grown; the height they need, in
    // base pixels.
    int layOut();

    QLabel *lblTitle() const { return m_lblTitle; }
    // Back to the child's page.
    QPushButton *cmdBack() const { return m_cmdBack; }

private:
    int m_width = 0;
    QLabel *m_lblTitle = nullptr;
    QPushButton *m_cmdBack = nullptr;
    QList<QWidget *> m_sections;
};
