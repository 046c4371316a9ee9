#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class HoldButton;
class QPushButton;

// The parent's row for the children: the name of the one the card shows, and adding,
// renaming and removing a child, each asked for in the row itself. Renaming and removing
// wait for a button held down, away from where the click that asked for them landed.
class ChildRow : public QWidget
{
    Q_OBJECT

public:
    explicit ChildRow(QWidget *parent = nullptr);

    // Shows the current child; ends a naming or a removal being asked.
    void showChildren();
    // While a child answers, removing waits until the questions end.
    void showDrillState();

    QLabel *lblChild() const { return m_lblChild; }
    QPushButton *cmdRename() const { return m_cmdRename; }
    QPushButton *cmdAddChild() const { return m_cmdAddChild; }
    QPushButton *cmdRemoveChild() const { return m_cmdRemoveChild; }
    QLineEdit *txtChildName() const { return m_txtChildName; }
    QPushButton *cmdNameOk() const { return m_cmdNameOk; }
    QLabel *lblConfirm() const { return m_lblConfirm; }
    HoldButton *cmdRenameOk() const { return m_cmdRenameOk; }
    HoldButton *cmdRemoveOk() const { return m_cmdRemoveOk; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }
    QLabel *lblChildMessage() const { return m_lblChildMessage; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Left with the parent's page, a naming or a removal half asked is let go.
    void hideEvent(QHideEvent *event) override;

private:
    enum class Mode { Showing, Adding, AskingRename, Renaming, Removing };

    void setMode(Mode mode);
    void say(const QString &message, bool refusal = false);

    void cmdRename_Click();
    void cmdAddChild_Click();
    void cmdRemoveChild_Click();
    void cmdNameOk_Click();
    void cmdRenameOk_Held();
    void cmdRemoveOk_Held();
    void cmdCancel_Click();

    Mode m_mode = Mode::Showing;

    QLabel *m_lblChild = nullptr;
    QPushButton *m_cmdRename = nullptr;
    QPushButton *m_cmdAddChild = nullptr;
    QPushButton *m_cmdRemoveChild = nullptr;
    QLabel *m_lblName = nullptr;
    QLineEdit *m_txtChildName = nullptr;
    QPushButton *m_cmdNameOk = nullptr;
    QLabel *m_lblConfirm = nullptr;
    HoldButton *m_cmdRenameOk = nullptr;
    HoldButton *m_cmdRemoveOk = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QLabel *m_lblChildMessage = nullptr;
};
