#pragma once

#include "platform/record/recordstore.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

// The class's names as large buttons, by class number, a page at a time: a child presses her
// own. A window of its own, over the main window, so that the main window's start stays as
// it is.
class NameScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Columns = 4;
    static constexpr int Rows = 3;
    static constexpr int PerPage = Columns * Rows;
    // Where the buttons stand, in the window's base pixels.
    static QRect buttonRect(int slot);

    explicit NameScreen(QWidget *parent = nullptr);

    // The class's children, from the first page.
    void setChildren(const QList<platform::ClassChild> &children);
    int page() const { return m_page; }
    int pageCount() const;
    void showPage(int page);

    QLabel *lblTitle() const { return m_lblTitle; }
    QPushButton *cmdName(int slot) const { return m_cmdName.at(size_t(slot)); }
    QPushButton *cmdPrevious() const { return m_cmdPrevious; }
    QPushButton *cmdNext() const { return m_cmdNext; }
    QLabel *lblPage() const { return m_lblPage; }
    // The button of the child with that class number on the page shown, or nullptr.
    QPushButton *buttonOf(int number) const;

    // The child whose name was pressed last.
    qint32 chosenChild() const { return m_chosen; }

signals:
    void chosen();

private:
    QList<platform::ClassChild> m_children;
    qint32 m_chosen = 0;
    int m_page = 0;
    QLabel *m_lblTitle = nullptr;
    std::array<QPushButton *, PerPage> m_cmdName{};
    QPushButton *m_cmdPrevious = nullptr;
    QPushButton *m_cmdNext = nullptr;
    QLabel *m_lblPage = nullptr;
};
