#pragma once

#include "drill/drilllisteners.h"
#include "drill/rules/factrule.h"

#include <QDate>
#include <QWidget>

#include <array>
#include <functional>

class CardLegend;
class DayChart;
class GanbariCard;
class LessonFigures;
class HanamaruBar;
class HoldButton;
class KukuGrid;
class PaperButtons;
class ParentPage;
class ParentSection;
class ParentTests;
class QMenu;
class QLabel;
class QPushButton;
class QTimer;
class RecordNotice;

namespace platform {
struct RecordSummary;
}
namespace tovikbas {
class DrillDoor;
}

// The くくカード: every fact of the tables as the child has answered it, how many are
// はなまる, a section for the parent, and the button that practises what is not known yet.
// A window of its own beside the main window, which it never holds up.
class KukuCard : public QWidget, public tovikbas::DrillListener
{
    Q_OBJECT

public:
    // drills: where its practice and tests run; beside: the window it opens over.
    KukuCard(tovikbas::DrillDoor &drills, QWidget &beside);
    ~KukuCard() override;

    // Shows the card centred on the main window, or brings it forward when it is open; on
    // the child's page either way.
    void open();
    // Reads the record and shows it.
    void refresh();
    void showRecord(const platform::RecordSummary &record);

    HanamaruBar *bar() const { return m_bar; }
    KukuGrid *grid() const { return m_grid; }
    CardLegend *legend() const { return m_legend; }
    QLabel *lblHowToTest() const { return m_lblHowToTest; }
    QPushButton *cmdPractise() const { return m_cmdPractise; }
    // きょうの くく, the card's first button, and the days it was done.
    QPushButton *cmdLesson() const { return m_cmdLesson; }
    GanbariCard *ganbari() const { return m_ganbari; }
    LessonFigures *lessonFigures() const { return m_lessonFigures; }
    // The month's lessons in the parent's section, shown whichever view the card is in.
    QLabel *lblParentLessons() const { return m_lblParentLessons; }
    // Switches the grid's place between the facts and the がんばりカード.
    QPushButton *cmdGanbari() const { return m_cmdGanbari; }
    void showGanbari(bool shown);
    // おうちのかたへ, the parent's page, in place of the child's once its button is held.
    HoldButton *cmdParents() const { return m_cmdParents; }
    ParentPage *parentPage() const { return m_parentPage; }
    QWidget *childPage() const { return m_childPage; }
    void showParentPage(bool shown);
    bool parentPageShown() const;
    ParentSection *fraParents() const { return m_fraParents; }
    DayChart *chart() const;
    QLabel *lblMissedFact(int rank) const;
    QLabel *lblMissedCount(int rank) const;
    QLabel *lblNoRecord() const;
    QPushButton *cmdMeijin() const { return m_cmdMeijin; }
    QLabel *lblMeijin() const { return m_lblMeijin; }
    // Under the two buttons, why they cannot be pressed now; empty while they can.
    QLabel *lblPractiseWhy() const { return m_lblPractiseWhy; }
    QLabel *lblMeijinWhy() const { return m_lblMeijinWhy; }
    // Why no drill can start from the card now, empty when one can.
    QString whyNoDrill() const;
    ParentTests *parentTests() const { return m_parentTests; }
    // Switches the parent's section between the practice's figures and the tests.
    QPushButton *cmdParentView() const { return m_cmdParentView; }
    void showParentTests(bool shown);
    // The tests of a row, offered from its name; open while it is chosen from.
    QMenu *mnuTests() const { return m_mnuTests; }
    // Opens the tests of a table at its name, as a click or a key on the name does.
    void offerTests(qint16 table);
    PaperButtons *paper() const;
    RecordNotice *lblRecordNotice() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The practice can start only from the menu panel, and the goodbye opens a bubble.
    void bubbleOpened(const QString &text, tovikbas::Pose pose, int shownMs) override;
    void bubbleClosed() override;
    void questionPosed(qint16 a, qint16 b, bool first) override;
    void answerJudged(qint16 a, qint16 b, const QString &typed, qint16 value, bool right) override;
    // Another child's card, or the same child's new name.
    void childrenChanged() override;
    void lessonEnded(bool finished) override;

private:
    void centreOnMain();
    // Both pages at the height the taller needs.
    void fitPages();
    void showChild();
    void watchForMidnight();
    void dayMayHaveChanged();
    void refreshSoon();
    void updatePractise();
    void cmdPractise_Click();
    void cmdLesson_Click();
    void showLessonDays(const QDate &today);
    void cmdMeijin_Click();
    void showMeijin(const platform::RecordSummary &record);
    static void showWhy(QPushButton *button, QLabel *why, const QString &reason,
                        const QString &otherwise);

    tovikbas::DrillDoor &m_drills;
    QWidget &m_beside;
    std::array<tovikbas::FactState, 81> m_states{};
    // The last day of the chart, which moves on at local midnight.
    QDate m_shownDay;
    QTimer *m_midnight = nullptr;
    // Answers came since the last read.
    bool m_stale = false;
    bool m_refreshPending = false;
    bool m_bubbleOpen = false;
    bool m_meijinOpen = false;
    std::array<bool, 27> m_passed{};
    std::array<qint32, 27> m_bestMs{};

    QWidget *m_childPage = nullptr;
    int m_childHeight = 0;
    HoldButton *m_cmdParents = nullptr;
    ParentPage *m_parentPage = nullptr;
    HanamaruBar *m_bar = nullptr;
    KukuGrid *m_grid = nullptr;
    CardLegend *m_legend = nullptr;
    QLabel *m_lblHowToTest = nullptr;
    QPushButton *m_cmdPractise = nullptr;
    QPushButton *m_cmdLesson = nullptr;
    GanbariCard *m_ganbari = nullptr;
    QPushButton *m_cmdGanbari = nullptr;
    LessonFigures *m_lessonFigures = nullptr;
    QLabel *m_lblParentLessons = nullptr;
    ParentSection *m_fraParents = nullptr;
    QPushButton *m_cmdMeijin = nullptr;
    QLabel *m_lblMeijin = nullptr;
    QLabel *m_lblPractiseWhy = nullptr;
    QLabel *m_lblMeijinWhy = nullptr;
    // What is still missing for めいじん, for its button's tooltip.
    QString m_meijinMissing;
    ParentTests *m_parentTests = nullptr;
    QPushButton *m_cmdParentView = nullptr;
    QMenu *m_mnuTests = nullptr;
};
