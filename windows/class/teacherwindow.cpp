/*
 * Lays out the teacher's page and moves data between its controls, the record and the sheet view.
 * The class current in the combo box drives the rest: its id, kept as item data, selects the
 * limits and the week's sheet that are read, and an id of 0 stands for no class. Opening the page
 * fills the class list first and reads the sheet after it; choosing a class or importing a list
 * runs the same steps again. Printing, sorting and the sheet's CSV work on the sheet held by the
 * view, while the class's answers are written straight from the record. Fills made by code raise
 * m_filling, so that the controls' change handlers store nothing back.
 */
#include "teacherwindow.h"

#include "classroom.h"
#include "classturn.h"
#include "schoolpanel.h"
#include "sheetview.h"
#include "teachersignin.h"

#include "drill/children.h"
#include "drill/classroster.h"
#include "drill/rules/testrule.h"
#include "platform/handlers.h"
#include "platform/record/answerscsv.h"
#include "platform/record/recordstore.h"
#include "platform/wallclock.h"
#include "windows/elements/bringforward.h"
#include "windows/elements/windowfonts.h"
#include "windows/main/form1.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>

namespace {

constexpr int Width = 1200;
constexpr int Height = 760;
// The message's row, and the sign-in's above it on a school's server.
constexpr int MessageTop = 82;
// The sign-in takes 32 of these 36 pixels; the other 4 are the gap above the message.
constexpr int SignInHeight = 36;

// The place in this array is the test kind itself: the same index picks the spin box, the entry of
// ReadClassLimits and the platform::TestKind stored, so a new order here would put names on the
// wrong limits.
const QString KindNames[4] = {QStringLiteral("あがり"), QStringLiteral("さがり"),
                              QStringLiteral("バラバラ"), QStringLiteral("めいじん")};

QString documents()
{
    // Qt gives an empty string when it can't determine the folder; the dialogs then start in the
    // home folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

} // namespace

TeacherWindow::TeacherWindow(Form1 &main, QWidget *parent)
    : QWidget(parent, Qt::Window), m_main(main)
{
    setObjectName(QStringLiteral("TeacherWindow"));
    setWindowTitle(QStringLiteral("クラス（先生用）"));
    setFont(windowfonts::Font(windowfonts::Gothic, 10));
    // The page is still hidden, so Qt holds the resize event back until it is shown. resizeEvent
    // needs m_scroll and m_schoolPanel, which are made further down.
    resize(Width, Height);

    auto button = [this](const char *name, const QString &caption, const QRect &place) {
        auto *made = new QPushButton(caption, this);
        made->setObjectName(QLatin1String(name));
        made->setGeometry(place);
        return made;
    };
    auto label = [this](const QString &caption, const QRect &place) {
        auto *made = new QLabel(caption, this);
        made->setGeometry(place);
        return made;
    };
    label(QStringLiteral("クラス"), QRect(12, 12, 50, 28))
            ->setObjectName(QStringLiteral("lblClass"));
    m_cboClass = new QComboBox(this);
    m_cboClass->setObjectName(QStringLiteral("cboClass"));
    m_cboClass->setGeometry(64, 12, 200, 28);
    m_cmdImport = button("cmdImport", QStringLiteral("名簿を読み込む…"), QRect(276, 12, 150, 28));
    m_cmdSortNumber = button("cmdSortNumber", QStringLiteral("番号順"), QRect(446, 12, 100, 28));
    m_cmdSortLeft =
            button("cmdSortLeft", QStringLiteral("のこりの多い順"), QRect(550, 12, 130, 28));
    // A click toggles a checkable button by itself; sortBy then sets both from the order, so
    // pressing the one already down leaves it down.
    m_cmdSortNumber->setCheckable(true);
    m_cmdSortLeft->setCheckable(true);
    m_cmdSortNumber->setChecked(true);
    m_cmdPrint = button("cmdPrint", QStringLiteral("印刷…"), QRect(700, 12, 100, 28));
    m_cmdSaveCsv = button("cmdSaveCsv", QStringLiteral("CSVで保存…"), QRect(810, 12, 118, 28));

    label(QStringLiteral("クラスの制限時間（秒）"), QRect(12, 48, 170, 28))
            ->setObjectName(QStringLiteral("lblLimits"));
    // Each kind takes 150 pixels, name and then box: kind 3 has its name at 636 and its box from
    // 700 to 780, just before the hand-over's label at 800.
    for (int kind = 0; kind < 4; ++kind) {
        label(KindNames[kind], QRect(186 + kind * 150, 48, 64, 28))
                ->setObjectName(QStringLiteral("lblLimit_%1").arg(kind));
        auto *spin = new QSpinBox(this);
        spin->setObjectName(QStringLiteral("spnLimit_%1").arg(kind));
        spin->setGeometry(250 + kind * 150, 48, 80, 28);
        // One below the lowest: the settings' limit, as for a child without her own.
        spin->setRange(tovikbas::LowestLimitSeconds - 1, tovikbas::HighestLimitSeconds);
        // Qt shows this text in place of the number at the range's minimum, the value that
        // limitChanged stores as 0.
        spin->setSpecialValueText(QStringLiteral("ふつう"));
        // Without this each half-typed number within the range would be sent to the record; now
        // the value comes when typing is finished.
        spin->setKeyboardTracking(false);
        platform::ConnectHandler(spin, &QSpinBox::valueChanged, this,
                                 [this, kind] { limitChanged(kind); });
        m_spnLimit[size_t(kind)] = spin;
    }
    label(QStringLiteral("交代まで（分）"), QRect(800, 48, 110, 28))
            ->setObjectName(QStringLiteral("lblHandOver"));
    m_spnHandOver = new QSpinBox(this);
    m_spnHandOver->setObjectName(QStringLiteral("spnHandOver"));
    m_spnHandOver->setGeometry(910, 48, 80, 28);
    // 0 is the minimum, so it shows as なし.
    m_spnHandOver->setRange(0, classroom::LongestHandOverMinutes);
    m_spnHandOver->setSpecialValueText(QStringLiteral("なし"));
    m_spnHandOver->setKeyboardTracking(false);
    platform::ConnectHandler(m_spnHandOver, &QSpinBox::valueChanged, this,
                             &TeacherWindow::handOverChanged);

    // A school's class is kept on the server under the teacher's own login.
    if (platform::RecordOnSchoolServer()) {
        // Must be made before the first call of sheetTop(), which leaves room for it only when
        // m_signIn is set. Without a school's server it stays null, and so does m_cmdSaveAnswers,
        // hence the checks on both.
        m_signIn = new TeacherSignIn(this);
        m_signIn->setGeometry(12, MessageTop, Width - 24, SignInHeight - 4);
        m_cmdSaveAnswers = button("cmdSaveAnswers", QStringLiteral("答えをCSVで保存…"),
                                  QRect(940, 12, 150, 28));
        m_cmdSaveAnswers->setToolTip(
                QStringLiteral("このクラスの子ども全員の答えを、ひとつの CSV ファイルに"));
        platform::ConnectHandler(m_cmdSaveAnswers, &QPushButton::clicked, this,
                                 &TeacherWindow::askForAnswersFile);
        // Runs after refused tries as well. An older message, such as the one asking for a
        // sign-in, goes away and the limits are read again. m_lblMessage is made only below, but
        // the signal can't come before the event loop runs.
        platform::ConnectHandler(m_signIn, &TeacherSignIn::signedInChanged, this, [this] {
            m_lblMessage->clear();
            showLimits();
        });
    }
    // The top is 82 without the sign-in and 118 with it.
    m_lblMessage = label(QString(), QRect(12, sheetTop() - 40, Width - 24, 36));
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));
    m_lblMessage->setWordWrap(true);
    // Messages carry file paths and other outside text, which Qt could otherwise take for rich
    // text.
    m_lblMessage->setTextFormat(Qt::PlainText);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrSheet"));
    m_scroll->setGeometry(12, sheetTop(), Width - 24, Height - sheetTop() - 12);
    // Made without a parent, since setWidget hands it to the scroll area, which deletes it.
    m_sheetView = new SheetView;
    m_scroll->setWidget(m_sheetView);
    // At the foot, in school mode only.
    m_schoolPanel = new SchoolPanel(this);

    // activated comes only from the user's choice, not from the setCurrentIndex in fillClasses.
    platform::ConnectHandler(m_cboClass, &QComboBox::activated, this, &TeacherWindow::classChosen);
    platform::ConnectHandler(m_cmdImport, &QPushButton::clicked, this, &TeacherWindow::askForFile);
    platform::ConnectHandler(m_cmdSortNumber, &QPushButton::clicked, this,
                             [this] { sortBy(classsheetpaper::SheetOrder::ByNumber); });
    platform::ConnectHandler(m_cmdSortLeft, &QPushButton::clicked, this,
                             [this] { sortBy(classsheetpaper::SheetOrder::ByLeft); });
    platform::ConnectHandler(m_cmdPrint, &QPushButton::clicked, this, &TeacherWindow::print);
    platform::ConnectHandler(m_cmdSaveCsv, &QPushButton::clicked, this, &TeacherWindow::saveCsv);
    platform::ConnectHandler(m_sheetView, &SheetView::childClicked, this, &TeacherWindow::openCard);
}

TeacherWindow &TeacherWindow::openFor(Form1 &main)
{
    // The parent link is the only record of the page. Closing merely hides it, as WA_DeleteOnClose
    // is not set, so the next call finds the same one with its sort order kept.
    auto *page = main.findChild<TeacherWindow *>(QString(), Qt::FindDirectChildrenOnly);
    // A window of its own over the main one, which it goes with.
    if (!page)
        page = new TeacherWindow(main, &main);
    page->open();
    return *page;
}

void TeacherWindow::open()
{
    if (m_signIn)
        m_signIn->refresh();
    // Has to come before refresh(), which takes the class from the combo box.
    fillClasses();
    // setValue would otherwise call handOverChanged and store the value just read.
    m_filling = true;
    m_spnHandOver->setValue(classroom::HandOverMinutes());
    m_filling = false;
    refresh();
    m_schoolPanel->refresh();
    placeSheet();
    // The sheet scrolls on a small screen; the page never runs off it.
    if (const QScreen *where = m_main.screen()) {
        // With 1024 by 768 available the page becomes 1008 by 720; the margins leave room for the
        // window's frame.
        const QRect room = where->availableGeometry();
        resize(std::min(Width, room.width() - 16), std::min(Height, room.height() - 48));
    }
    show();
    windows::BringForward(*this);
}

void TeacherWindow::resizeEvent(QResizeEvent *event)
{
    placeSheet();
    QWidget::resizeEvent(event);
}

int TeacherWindow::sheetTop() const
{
    // 122 without the sign-in, 158 with it.
    return MessageTop + 40 + (m_signIn ? SignInHeight : 0);
}

void TeacherWindow::placeSheet()
{
    // isHidden rather than isVisible: open() calls this before show(), when no child is visible
    // yet, though the panel may be due to appear.
    const int school = m_schoolPanel->isHidden() ? 0 : SchoolPanel::Height + 8;
    m_scroll->setGeometry(12, sheetTop(), width() - 24, height() - sheetTop() - 12 - school);
    m_schoolPanel->setGeometry(12, height() - 12 - SchoolPanel::Height, width() - 24,
                               SchoolPanel::Height);
}

void TeacherWindow::fillClasses()
{
    m_filling = true;
    m_cboClass->clear();
    // When no class has this id, the combo box stays on its first item, and that is the class
    // shown; the stored choice is not changed here.
    const qint32 chosen = classroom::ChosenClass();
    for (const platform::ClassRecord &room : platform::ReadClasses()) {
        m_cboClass->addItem(room.name, room.id);
        if (room.id == chosen)
            m_cboClass->setCurrentIndex(m_cboClass->count() - 1);
    }
    m_filling = false;
    const bool any = m_cboClass->count() > 0;
    // The import button is left out, as it is the way to get a first class.
    for (QWidget *needsClass :
         {static_cast<QWidget *>(m_cmdPrint), static_cast<QWidget *>(m_cmdSaveCsv),
          static_cast<QWidget *>(m_cmdSortLeft), static_cast<QWidget *>(m_cmdSortNumber)})
        needsClass->setEnabled(any);
    // Opening the page again during a save must not free the button early.
    if (m_cmdSaveAnswers)
        m_cmdSaveAnswers->setEnabled(any && !m_savingAnswers);
    for (QSpinBox *spin : m_spnLimit)
        spin->setEnabled(any);
    // Nothing is cleared when there are classes, so the message importFile sets just before
    // calling this stays readable.
    if (!any)
        m_lblMessage->setText(
                QStringLiteral("クラスがありません。名簿（出席番号・名前・よみ の CSV）を"
                               "読み込んでください。"));
    showLimits();
}

void TeacherWindow::showLimits()
{
    const qint32 room = m_cboClass->currentData().toInt();
    const std::array<qint32, 4> limits =
            room != 0 ? platform::ReadClassLimits(room) : std::array<qint32, 4>{};
    // Each setValue that changes a box would otherwise write the limit back through limitChanged.
    m_filling = true;
    // The record holds milliseconds: 90000 shows as 90. A 0, also given for no class, puts the box
    // at its minimum, ふつう.
    for (int kind = 0; kind < 4; ++kind)
        m_spnLimit[size_t(kind)]->setValue(limits[size_t(kind)] > 0
                                                   ? limits[size_t(kind)] / 1000
                                                   : m_spnLimit[size_t(kind)]->minimum());
    m_filling = false;
}

void TeacherWindow::refresh()
{
    const qint32 room = m_cboClass->currentData().toInt();
    // The sheet's week starts on Monday. Qt counts Monday as 1 and Sunday as 7, so a Wednesday
    // goes back 2 days and a Sunday 6.
    const QDate today = platform::WallToday();
    const platform::ClassSheet read = room != 0
            ? platform::ReadClassSheet(room, today.addDays(1 - today.dayOfWeek()))
            : platform::ClassSheet();
    classsheetpaper::SheetPaper sheet =
            classsheetpaper::SheetFor(m_cboClass->currentText(), read, today);
    classsheetpaper::SortRows(sheet.rows, m_order);
    m_sheetView->setSheet(sheet);
}

void TeacherWindow::sortBy(classsheetpaper::SheetOrder order)
{
    // Kept for the next refresh(), which sorts freshly read rows by it. Here only the rows already
    // in the view are sorted, with no new read of the record.
    m_order = order;
    m_cmdSortNumber->setChecked(order == classsheetpaper::SheetOrder::ByNumber);
    m_cmdSortLeft->setChecked(order == classsheetpaper::SheetOrder::ByLeft);
    classsheetpaper::SheetPaper sheet = m_sheetView->sheet();
    classsheetpaper::SortRows(sheet.rows, order);
    m_sheetView->setSheet(sheet);
}

void TeacherWindow::classChosen()
{
    if (m_filling)
        return;
    // Stored so that fillClasses selects this class again the next time.
    classroom::ChooseClass(m_cboClass->currentData().toInt());
    showLimits();
    refresh();
}

void TeacherWindow::limitChanged(int kind)
{
    const qint32 room = m_cboClass->currentData().toInt();
    if (m_filling || room == 0)
        return;
    const int seconds = m_spnLimit[size_t(kind)]->value();
    // The box's minimum lies one below the lowest limit and becomes 0, no limit of the class's
    // own; 60 becomes 60000.
    const qint32 ms = seconds < tovikbas::LowestLimitSeconds ? 0 : seconds * 1000;
    const platform::ChildChange change =
            platform::StoreClassLimit(room, platform::TestKind(kind), ms);
    if (change == platform::ChildChange::Done)
        return;
    // Only a refusal asks for the sign-in; any other failure gets the general message.
    m_lblMessage->setText(change == platform::ChildChange::Refused
                                  ? platform::TeacherSignInNeeded()
                                  : QStringLiteral("制限時間を保存できませんでした。"));
    // The limit that still holds, not the one refused.
    showLimits();
}

void TeacherWindow::handOverChanged()
{
    if (!m_filling)
        classroom::StoreHandOverMinutes(m_spnHandOver->value());
}

void TeacherWindow::askForFile()
{
    auto *dialog =
            new QFileDialog(this, QStringLiteral("名簿を読み込む"), documents(),
                            QStringLiteral("名簿 (*.csv *.txt *.tsv);;すべてのファイル (*)"));
    dialog->setObjectName(QStringLiteral("dlgRoster"));
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed; the
    // choice arrives through accepted.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    platform::ConnectHandler(dialog, &QFileDialog::accepted, this, [this, dialog] {
        if (!dialog->selectedFiles().isEmpty())
            importFile(dialog->selectedFiles().first());
    });
    dialog->open();
}

void TeacherWindow::importFile(const QString &path)
{
    // Taken before the import, because ChooseClass below changes the answer that the last step
    // still needs.
    const bool first = classroom::ChosenClass() == 0;
    const tovikbas::RosterImport done = tovikbas::ImportRosterFile(path);
    m_lblMessage->setText(done.message);
    // A failed import leaves the class list and the sheet as they were; only the message tells of
    // it.
    if (!done.done)
        return;
    if (first && !done.change.classes.isEmpty())
        classroom::ChooseClass(done.change.classes.first().id);
    fillClasses();
    refresh();
    // The first class list: from now on the computer starts with the name screen; the
    // しゅうりょう button and the hand-over are there at once.
    if (first && !m_main.companion<ClassTurn>())
        classroom::Start(m_main);
}

void TeacherWindow::print()
{
    // Clears what an earlier action said. Only a failure writes here again, so any other outcome
    // leaves the line empty.
    m_lblMessage->setText(QString());
    classsheetpaper::OpenSheetPrintDialog(
            this, m_sheetView->sheet(), [this](cardprinting::Printing outcome) {
                if (outcome == cardprinting::Printing::Failed)
                    m_lblMessage->setText(QStringLiteral("印刷できませんでした。"));
            });
}

void TeacherWindow::saveCsv()
{
    auto *dialog = new QFileDialog(this, QStringLiteral("九九検定表を CSV で保存"),
                                   QDir(documents())
                                           .filePath(classsheetpaper::SheetFileName(
                                                   m_sheetView->sheet(), QStringLiteral("csv"))),
                                   QStringLiteral("CSV (*.csv)"));
    dialog->setObjectName(QStringLiteral("dlgSaveSheet"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Added by Qt when the name is typed without a suffix.
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    platform::ConnectHandler(dialog, &QFileDialog::accepted, this, [this, dialog] {
        if (dialog->selectedFiles().isEmpty())
            return;
        QString error;
        const QString path = dialog->selectedFiles().first();
        // The file gets the sheet as the view holds it, in the order last sorted. error is shown
        // only when SaveSheetCsv returns false.
        m_lblMessage->setText(classsheetpaper::SaveSheetCsv(path, m_sheetView->sheet(), error)
                                      ? QStringLiteral("%1 に保存しました。").arg(path)
                                      : error);
    });
    dialog->open();
}

void TeacherWindow::askForAnswersFile()
{
    // Both values go in with one arg call, so a %2 inside a class's name is not taken for the
    // date's place.
    const QString name =
            QStringLiteral("くくのきろく-%1-%2.csv")
                    .arg(m_cboClass->currentText(), platform::WallToday().toString(Qt::ISODate));
    auto *dialog = new QFileDialog(this, QStringLiteral("クラスの答えを CSV で保存"),
                                   QDir(documents()).filePath(name), QStringLiteral("CSV (*.csv)"));
    dialog->setObjectName(QStringLiteral("dlgSaveAnswers"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    platform::ConnectHandler(dialog, &QFileDialog::accepted, this, [this, dialog] {
        if (!dialog->selectedFiles().isEmpty())
            saveClassAnswers(dialog->selectedFiles().first());
    });
    dialog->open();
}

void TeacherWindow::saveClassAnswers(const QString &path)
{
    // Taken once at the start, so choosing another class while the save runs does not change whose
    // answers are written.
    const qint32 room = m_cboClass->currentData().toInt();
    // One save at a time: m_savingAnswers holds until the callback below clears it, also against
    // callers that don't come through the button.
    if (room == 0 || m_savingAnswers)
        return;
    m_savingAnswers = true;
    if (m_cmdSaveAnswers)
        m_cmdSaveAnswers->setEnabled(false);
    m_lblMessage->setText(QStringLiteral("保存しています…"));
    // Every answer names its child; the test's column once any child has taken one.
    platform::CsvColumns columns;
    columns.child = true;
    columns.unnamedChild = tovikbas::UnnamedChildName();
    columns.testKind = platform::RecordHasTests();
    // The message carries the outcome, good or bad, so the callback ignores the other two values.
    // It counts the classes anew, since the list may have been filled again meanwhile.
    platform::SaveClassAnswersCsv(room, path, columns, this,
                                  [this](bool, qint64, const QString &message) {
                                      platform::RunHandler([&] {
                                          m_savingAnswers = false;
                                          if (m_cmdSaveAnswers)
                                              m_cmdSaveAnswers->setEnabled(m_cboClass->count() > 0);
                                          m_lblMessage->setText(message);
                                      });
                                  });
}

void TeacherWindow::openCard()
{
    const qint32 child = m_sheetView->clickedChild();
    // Must succeed before the card is opened, because the card shows whichever child is chosen. On
    // a refusal the page only says so and the card stays shut.
    if (!tovikbas::ChooseChild(child)) {
        m_lblMessage->setText(
                QStringLiteral("いま子どもが問題をといています。終わってから開いてください。"));
        return;
    }
    // The card shows the child who answers now, as the menu's くくカード opens it.
    m_main.mnuCard()->trigger();
}
