#include "paperbuttons.h"

#include "windows/elements/elements.h"
#include "windows/elements/uiscale.h"
#include "windows/elements/windowfonts.h"

#include "drill/children.h"
#include "drill/rules/testrule.h"
#include "drill/tovikbas.h"
#include "platform/handlers.h"
#include "platform/wallclock.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>

#include <algorithm>

namespace {

constexpr int ButtonWidth = 100;
constexpr int ButtonHeight = 28;
const QColor Message(0xFF, 0xFF, 0xFF);
const QColor Trouble(0xFF, 0xC0, 0xC0);

// The toolkit's dialogs speak the program's language, as everything else in it does. Loaded
// when a dialog is first wanted, so that the start never waits for it.
void dialogsInJapanese()
{
    static bool tried = false;
    if (tried)
        return;
    tried = true;
    auto *translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

PaperButtons::PaperButtons(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaperButtons"));
    const QFont buttonFont = windowfonts::Font(windowfonts::Gothic, 10.5, true);

    m_cmdPrint = new QPushButton(QStringLiteral("いんさつ"), this);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    m_cmdPrint->setFont(buttonFont);
    m_cmdPrint->setToolTip(QStringLiteral("くくカードと にがて プリント（こたえつき）"));
    m_cmdPrint->setFocusPolicy(Qt::StrongFocus);
    platform::ConnectHandler(m_cmdPrint, &QPushButton::clicked, this,
                             &PaperButtons::cmdPrint_Click);

    m_cmdSaveCsv = new QPushButton(QStringLiteral("CSVで ほぞん"), this);
    m_cmdSaveCsv->setObjectName(QStringLiteral("cmdSaveCsv"));
    m_cmdSaveCsv->setFont(buttonFont);
    m_cmdSaveCsv->setToolTip(QStringLiteral("すべての答えを 表計算ソフトで開けるファイルに"));
    m_cmdSaveCsv->setFocusPolicy(Qt::StrongFocus);
    platform::ConnectHandler(m_cmdSaveCsv, &QPushButton::clicked, this,
                             &PaperButtons::cmdSaveCsv_Click);

    m_lblPaper = new QLabel(this);
    elements::SetUpLabel(m_lblPaper, "lblPaper", QString(), Message,
                         windowfonts::Font(windowfonts::Gothic, 8.25), QRect(), Qt::AlignLeft,
                         true);
    m_lblPaper->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_doneShown = new QTimer(this);
    m_doneShown->setSingleShot(true);
    m_doneShown->setInterval(DoneShownMs);
    platform::ConnectHandler(m_doneShown, &QTimer::timeout, this, [this] { say(QString()); });
}

void PaperButtons::hideEvent(QHideEvent *event)
{
    say(QString());
    QWidget::hideEvent(event);
}

void PaperButtons::resizeEvent(QResizeEvent *)
{
    // In the base size's pixels, as the card is laid out.
    const QSize area = uiscale::BaseGeometry(this).size();
    const int top = (area.height() - ButtonHeight) / 2;
    uiscale::SetGeometry(
            m_cmdSaveCsv,
            QRect(area.width() - ButtonWidth - 12, top, ButtonWidth + 12, ButtonHeight));
    uiscale::SetGeometry(m_cmdPrint,
                         QRect(uiscale::BaseGeometry(m_cmdSaveCsv).x() - 8 - ButtonWidth, top,
                               ButtonWidth, ButtonHeight));
    uiscale::SetGeometry(m_lblPaper,
                         QRect(0, 0, uiscale::BaseGeometry(m_cmdPrint).x() - 10, area.height()));
}

void PaperButtons::setStates(const std::array<tovikbas::FactState, 81> &states)
{
    m_states = states;
}

void PaperButtons::setRecordTests(const platform::RecordSummary &record)
{
    if (!record.available || record.latestTests.isEmpty()) {
        m_tests.reset();
        return;
    }
    std::array<cardprinting::RowTests, 9> tests{};
    for (qint16 table = 1; table <= 9; ++table) {
        for (int kind = 0; kind < tovikbas::TableKinds; ++kind) {
            const platform::TestBest &best =
                    record.tests[size_t(tovikbas::TestIndex(table, tovikbas::TestKind(kind)))];
            tests[size_t(table - 1)][size_t(kind)] = best.gold ? cardprinting::TestMark::Gold
                    : best.passed                              ? cardprinting::TestMark::Passed
                                                               : cardprinting::TestMark::None;
        }
    }
    m_tests = tests;
}

void PaperButtons::setRecordAvailable(bool available)
{
    m_available = available;
    updateButtons();
}

cardprinting::CardPaper PaperButtons::paper() const
{
    cardprinting::CardPaper paper = cardprinting::PaperFor(m_states, tovikbas::CurrentChildName(),
                                                           m_tests, tovikbas::state().AnkiLevel);
    // Kept only with a record: without one there are no days to show.
    if (m_available)
        paper.lessons = m_lessons;
    return paper;
}

void PaperButtons::updateButtons()
{
    m_cmdPrint->setEnabled(!m_printing);
    m_cmdSaveCsv->setEnabled(m_available && !m_saving);
}

void PaperButtons::sayDone(const QString &message)
{
    // Printed or saved while the parent was elsewhere: nothing to tell later, beside
    // something else.
    if (!isVisible()) {
        say(QString());
        return;
    }
    say(message);
    m_doneShown->start();
}

void PaperButtons::say(const QString &message, bool trouble)
{
    m_doneShown->stop();
    elements::SetColours(m_lblPaper, trouble ? Trouble : Message);
    m_lblPaper->setText(message);
    m_lblPaper->setAccessibleName(message);
    // Whole, should a long file name take the label past its lines.
    m_lblPaper->setToolTip(message);
}

void PaperButtons::cmdPrint_Click()
{
    dialogsInJapanese();
    m_printing = true;
    updateButtons();
    say(QString());
    QPointer<PaperButtons> self(this);
    cardprinting::OpenPrintDialog(window(), paper(), [self](cardprinting::Printing outcome) {
        if (!self)
            return;
        self->m_printing = false;
        self->updateButtons();
        if (outcome == cardprinting::Printing::Printed)
            self->sayDone(QStringLiteral("いんさつしました。"));
        else if (outcome == cardprinting::Printing::Failed)
            self->say(QStringLiteral("印刷できませんでした。プリンターか、ファイルの保存先を"
                                     "確かめてください。"),
                      true);
        emit self->paperDone();
    });
}

void PaperButtons::cmdSaveCsv_Click()
{
    dialogsInJapanese();
    say(QString());
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString name = QStringLiteral("くくのきろく-%1.csv")
                                 .arg(platform::WallToday().toString(QStringLiteral("yyyy-MM-dd")));
    auto *dialog = new QFileDialog(window(), QStringLiteral("答えの記録をCSVで保存"),
                                   QDir(folder).filePath(name),
                                   QStringLiteral("CSV（表計算ソフト） (*.csv)"));
    dialog->setObjectName(QStringLiteral("dlgSaveCsv"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    m_saving = true;
    updateButtons();
    // Opened, not run: a drill in the main window goes on while the parent chooses.
    platform::ConnectHandler(dialog, &QDialog::accepted, this, [this, dialog] {
        const QStringList chosen = dialog->selectedFiles();
        if (chosen.isEmpty()) {
            m_saving = false;
            updateButtons();
            return;
        }
        saveCsv(chosen.first());
    });
    platform::ConnectHandler(dialog, &QDialog::rejected, this, [this] {
        m_saving = false;
        updateButtons();
        emit paperDone();
    });
    dialog->open();
}

void PaperButtons::saveCsv(const QString &path)
{
    m_saving = true;
    updateButtons();
    say(QStringLiteral("ほぞんしています…"));
    platform::CsvColumns columns;
    const QList<platform::ChildRecord> children = platform::ReadChildren();
    columns.child = children.size() > 1
            || std::any_of(children.begin(), children.end(),
                           [](const platform::ChildRecord &child) {
                               return !child.name.isEmpty();
                           });
    columns.unnamedChild = tovikbas::UnnamedChildName();
    columns.testKind = platform::RecordHasTests();
    platform::SaveAnswersCsv(path, columns, this,
                             [this](bool saved, qint64, const QString &message) {
                                 platform::RunHandler([&] {
                                     m_saving = false;
                                     updateButtons();
                                     if (saved)
                                         sayDone(message);
                                     else
                                         say(message, true);
                                     emit paperDone();
                                 });
                             });
}
