#pragma once

#include "windows/paper/classsheetpaper.h"

#include <QWidget>

#include <array>

class Form1;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class SchoolPanel;
class SheetView;
class TeacherSignIn;

// The teacher's page, behind the parent's hold: the class list brought in, the class the
// name screen shows, the class's test limits and hand-over time, and the 九九検定表 with its
// printing and its CSV file.
class TeacherWindow : public QWidget
{
    Q_OBJECT

public:
    // The main window's one teacher's page, made the first time, opened.
    static TeacherWindow &openFor(Form1 &main);

    explicit TeacherWindow(Form1 &main, QWidget *parent = nullptr);

    // Reads the classes and the chosen class's sheet again, and shows the window.
    void open();
    // Reads the sheet again in the order chosen.
    void refresh();
    // A class list into the record, as 名簿を読み込む does after its dialog.
    void importFile(const QString &path);
    void sortBy(classsheetpaper::SheetOrder order);
    // A school's class: every answer of the chosen class to path, as 答えをCSVで保存… does
    // after its dialog; said in lblMessage once written.
    void saveClassAnswers(const QString &path);

    QComboBox *cboClass() const { return m_cboClass; }
    QPushButton *cmdImport() const { return m_cmdImport; }
    QPushButton *cmdSortNumber() const { return m_cmdSortNumber; }
    QPushButton *cmdSortLeft() const { return m_cmdSortLeft; }
    QPushButton *cmdPrint() const { return m_cmdPrint; }
    QPushButton *cmdSaveCsv() const { return m_cmdSaveCsv; }
    QSpinBox *spnLimit(int kind) const { return m_spnLimit.at(size_t(kind)); }
    QSpinBox *spnHandOver() const { return m_spnHandOver; }
    QLabel *lblMessage() const { return m_lblMessage; }
    SheetView *sheetView() const { return m_sheetView; }
    // On a school's server only; null for the computer's own file.
    TeacherSignIn *signIn() const { return m_signIn; }
    QPushButton *cmdSaveAnswers() const { return m_cmdSaveAnswers; }
    SchoolPanel *schoolPanel() const { return m_schoolPanel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillClasses();
    void showLimits();
    void classChosen();
    void limitChanged(int kind);
    void handOverChanged();
    void askForFile();
    void print();
    void saveCsv();
    void openCard();
    void askForAnswersFile();
    // Where the message and the sheet begin: below the sign-in where there is one.
    int sheetTop() const;
    // The sheet above the school's section, when there is one.
    void placeSheet();

    Form1 &m_main;
    classsheetpaper::SheetOrder m_order = classsheetpaper::SheetOrder::ByNumber;
    bool m_filling = false;
    QComboBox *m_cboClass = nullptr;
    QPushButton *m_cmdImport = nullptr;
    QPushButton *m_cmdSortNumber = nullptr;
    QPushButton *m_cmdSortLeft = nullptr;
    QPushButton *m_cmdPrint = nullptr;
    QPushButton *m_cmdSaveCsv = nullptr;
    std::array<QSpinBox *, 4> m_spnLimit{};
    QSpinBox *m_spnHandOver = nullptr;
    QLabel *m_lblMessage = nullptr;
    QScrollArea *m_scroll = nullptr;
    SheetView *m_sheetView = nullptr;
    TeacherSignIn *m_signIn = nullptr;
    QPushButton *m_cmdSaveAnswers = nullptr;
    bool m_savingAnswers = false;
    SchoolPanel *m_schoolPanel = nullptr;
};
