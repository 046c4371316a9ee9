#pragma once

#include "drill/drilllisteners.h"

#include <QList>
#include <QObject>

#include <memory>

class Form1;
class NameScreen;
class QPushButton;
class QTimer;
class QWidget;

// Turns at the classroom's computer: the name screen where each child finds her own name,
// and しゅうりょう under the bubble, or a while without answers, to hand over to the
// next child. A companion of the main window, made only for a class.
class ClassTurn : public QObject, public tovikbas::DrillListener
{
    Q_OBJECT

public:
    explicit ClassTurn(Form1 &main);
    ~ClassTurn() override;

    // The name screen for the next child; while a child answers, once she has finished.
    void handOver();
    NameScreen *screen() const { return m_screen.get(); }
    QPushButton *cmdDone() const { return m_cmdDone; }
    QTimer *idleTimer() const { return m_idle; }

    void questionPosed(qint16 a, qint16 b, bool first) override;
    void answerJudged(qint16 a, qint16 b, const QString &typed, qint16 value, bool right) override;
    void childrenChanged() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(qint32 child);
    void showDone();
    void placeDone();
    void restartIdle();
    void holdMenu(bool held);
    bool classChildAnswers() const;

    Form1 &m_main;
    std::unique_ptr<NameScreen> m_screen;
    QPushButton *m_cmdDone = nullptr;
    QWidget *m_cover = nullptr;
    QTimer *m_idle = nullptr;
    QTimer *m_retry = nullptr;
    QList<qint32> m_classChildren;
};
