#pragma once

#include <QWidget>

// A small cloud with an arrow up in the window's corner while this computer holds answers
// the school's server has not got yet, or cannot reach it; nothing else changes for the
// child. Never shown with the family's own record file. It follows the queue's sender,
// which tells it of each change: it polls nothing and draws only when shown.
class SendMark : public QWidget
{
    Q_OBJECT

public:
    explicit SendMark(QWidget *parent = nullptr);

    // Shown or hidden as the sender's last word says, with the number waiting in its tooltip.
    void follow();

protected:
    void paintEvent(QPaintEvent *event) override;
};
