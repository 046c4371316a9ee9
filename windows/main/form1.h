#pragma once

#include "drill/drilldoor.h"
#include "drill/stage.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CaptionPanel;
class LessonButton;
class LineElement;
class ShapeElement;
class PassHanko;
class SendMark;
class TestClock;
class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// The main window: two display strips, the mascot with its speech bubble, the menu panel
// and the challenge panel, and the right-click settings menu. Its elements are reached by
// the drill procedures through the accessors, which carry the elements' own names.
class Form1 : public QWidget, public tovikbas::DrillDoor
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // The load handler; runs once, while the window is still hidden.
    void Form_Load();

    CaptionPanel *Frame1() const { return m_Frame1; }
    CaptionPanel *Frame2() const { return m_Frame2; }
    QPushButton *Command1(int index) const { return m_Command1.at(size_t(index)); }
    QPushButton *Command2() const { return m_Command2; }
    QPushButton *Command3() const { return m_Command3; }
    QPushButton *Command4() const { return m_Command4; }
    QLineEdit *Text1() const { return m_Text1; }
    QLabel *Label2() const { return m_Label2; }
    ShapeElement *Shape1() const { return m_Shape1; }
    ShapeElement *Shape2() const { return m_Shape2; }
    QFrame *Picture1() const { return m_Picture1; }
    QFrame *Picture2() const { return m_Picture2; }
    QLabel *lblkuku1() const { return m_lblkuku1; }
    QLabel *lblkuku2() const { return m_lblkuku2; }
    QLabel *lblkukuSerif() const { return m_lblkukuSerif; }
    QLabel *kuku(int pose) const { return m_kuku.at(size_t(pose)); }
    QLabel *kukupic() const { return m_kukupic; }
    LineElement *Line2() const { return m_Line2; }
    LineElement *Line3() const { return m_Line3; }
    LineElement *Line4() const { return m_Line4; }
    QMenu *Pmenu() const { return m_Pmenu; }
    QAction *lvl(int index) const { return m_lvl.at(size_t(index)); }
    QAction *spd(int index) const { return m_spd.at(size_t(index)); }
    QAction *voice(int index) const { return m_voice.at(size_t(index)); }

    // おおきさ: the size of both windows; shown when the screen has room for more than one.
    QMenu *mnuScale() const { return m_mnuScale; }
    QAction *scale(int index) const { return m_scale.at(size_t(index)); }
    // Marks the size in use and offers the sizes the screen has room for.
    void showScale();

    // だれが やる？: the children, the one answering checked; shown with two or more.
    QMenu *mnuChild() const { return m_mnuChild; }
    QAction *child(int index) const { return m_child.value(index); }
    // だれが やる？ for a family; a class picks its names on a screen of its own.
    void offerChildMenu(bool offered);
    // Between two children of a class, until the next one has found her name: the menu panel
    // and the lesson button take nothing, and no drill starts, so that no answer goes to the
    // child before.
    void holdMenu(bool held);
    bool menuHeld() const { return m_menuHeld; }
    // Puts the record's children into the menu, and the one answering on the name plate.
    void showChildren();
    // Who answers now, near the mascot; shown only with two children or more.
    QLabel *lblChild() const { return m_lblChild; }
    // Under the bubble, for the child and the parent alike, while this run keeps no record
    // because another copy holds it.
    QLabel *lblNoRecord() const { return m_lblNoRecord; }
    void showRecordKept(bool kept);
    // The answer box shows the typed answer as missed; false takes the mark away and
    // empties the box.
    void markMiss(bool missed);
    bool missMarked() const;

    // くくカード: asks for the card, which the main window does not know.
    QAction *mnuCard() const { return m_mnuCard; }
    // The same without the right-click menu: a picture of the card, shown with the menu panel.
    QPushButton *cmdCard() const { return m_cmdCard; }
    // きょうの くく, before the card in the menu.
    QAction *mnuLesson() const { return m_mnuLesson; }
    // The same on the window itself, with today's mark and the run of days; shown with the
    // menu panel.
    LessonButton *cmdLesson() const { return m_cmdLesson; }
    // "あと 7もん" beside the panel while a lesson asks; below 0 hides it.
    void showQuestionsLeft(int left);
    QLabel *lblQuestionsLeft() const { return m_lblQuestionsLeft; }
    // Who answers the request for the card; nothing happens without one.
    static void setCardRequest(std::function<void(Form1 &)> request);
    // The card forward, as the menu item brings it.
    void requestCard();
    // Something that lives as long as the window and goes before its elements, which it
    // may be watching (the card's keeper). The first of the type T, or nullptr.
    void addCompanion(std::unique_ptr<QObject> companion);
    template<typename T>
    T *companion() const
    {
        for (const auto &c : m_companions) {
            if (auto *t = qobject_cast<T *>(c.get()))
                return t;
        }
        return nullptr;
    }

    // The drills the card may start. The practice starts, like the challenge, only from
    // the menu panel.
    bool canStartDrill() const override;
    bool atMenu() const override;
    bool testRunning() const override;
    QList<QWidget *> drillPanels() const override;
    void startPractice() override;
    void startLesson() override;
    // A timed test of a table (0 for all of them), from the card like the practice.
    void startTest(qint16 table, tovikbas::TestKind kind) override;
    // The challenge panel in the menu panel's place for a drill, and back.
    void showDrillPanel(tovikbas::Drill drill);
    void showMenuPanel();
    // The stopwatch beside the challenge panel, shown during a test.
    TestClock *testClock() const { return m_TestClock; }
    // The stamp a passed test presses over the window.
    PassHanko *passHanko() const { return m_passHanko; }
    // In the corner while answers wait for the school's server.
    SendMark *sendMark() const { return m_sendMark; }

    // Tops and heights in twips, as the drills set them.
    static void setTopTwips(QWidget *element, int twips);
    static void setHeightTwips(QWidget *element, int twips);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void createBubble();
    void createMenuPanel();
    void createStrips();
    void createChallengePanel();
    void createSettingsMenu();
    void createChildMenu();
    void createScaleMenu();
    void createCardItem();
    void setTabOrder();
    void showCardPicture();
    // From the keyboard: the right-click menu, opened at the mascot.
    void popupMenuAtMascot();
    // The challenge panel takes the menu panel's place.
    void moveFrame2OntoFrame1();
    void startDrill(const std::function<void()> &run);

    void Command1_Click(int index);
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Text1_Change();
    void mnuCard_Click();
    void mnuLesson_Click();
    void lvl_Click(int index);
    void spd_Click(int index);
    void voice_Click(int index);
    void child_Click(int index);
    void scale_Click(int index);
    void Pmenu_AboutToShow();

    CaptionPanel *m_Frame2 = nullptr;
    QPushButton *m_Command4 = nullptr;
    TestClock *m_TestClock = nullptr;
    PassHanko *m_passHanko = nullptr;
    SendMark *m_sendMark = nullptr;
    QPushButton *m_Command3 = nullptr;
    QLineEdit *m_Text1 = nullptr;
    ShapeElement *m_Shape2 = nullptr;
    LineElement *m_Line5 = nullptr;
    QLabel *m_Label2 = nullptr;
    QFrame *m_Picture2 = nullptr;
    QLabel *m_lblkuku2 = nullptr;
    QFrame *m_Picture1 = nullptr;
    QLabel *m_lblkuku1 = nullptr;
    CaptionPanel *m_Frame1 = nullptr;
    QPushButton *m_Command2 = nullptr;
    std::array<QPushButton *, 9> m_Command1{};
    std::array<LineElement *, 2> m_Line1{};
    std::array<QLabel *, 2> m_Label1{};
    QLabel *m_lblkukuSerif = nullptr;
    std::array<QLabel *, 4> m_kuku{};
    LineElement *m_Line4 = nullptr;
    LineElement *m_Line3 = nullptr;
    LineElement *m_Line2 = nullptr;
    QLabel *m_kukupic = nullptr;
    ShapeElement *m_Shape1 = nullptr;
    QMenu *m_Pmenu = nullptr;
    QMenu *m_mnuAL = nullptr;
    QMenu *m_mnuAS = nullptr;
    std::array<QAction *, 3> m_lvl{};
    std::array<QAction *, 3> m_spd{};
    QMenu *m_mnuVoice = nullptr;
    std::array<QAction *, 2> m_voice{};
    QMenu *m_mnuScale = nullptr;
    std::array<QAction *, 3> m_scale{};
    QMenu *m_mnuChild = nullptr;
    QLabel *m_lblChild = nullptr;
    bool m_childMenuOffered = true;
    bool m_menuHeld = false;
    QLabel *m_lblNoRecord = nullptr;
    QActionGroup *m_childGroup = nullptr;
    QList<QAction *> m_child;
    QAction *m_mnuCard = nullptr;
    QAction *m_mnuLesson = nullptr;
    QPushButton *m_cmdCard = nullptr;
    LessonButton *m_cmdLesson = nullptr;
    QLabel *m_lblQuestionsLeft = nullptr;
    std::vector<std::unique_ptr<QObject>> m_companions;
};
