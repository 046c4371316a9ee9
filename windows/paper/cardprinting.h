#pragma once

#include "drill/rules/factrule.h"
#include "drill/rules/practiceorder.h"
#include "windows/elements/ganbari.h"

#include <QDate>
#include <QList>
#include <QPageLayout>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// The くくカード on paper: the card itself, a worksheet of the facts the child is still
// learning, and its answers for the parent, three pages for the print dialog or a PDF file.
namespace cardprinting {

// A test's stamp beside its row: not yet passed, passed, passed well within the time.
enum class TestMark { None, Passed, Gold };
// あがり, さがり, バラバラ, in that order.
using RowTests = std::array<TestMark, 3>;

// What the pages show; the parts a family does not keep are left out.
struct CardPaper
{
    QString childName; // empty: no name is printed
    QDate date;
    std::array<tovikbas::FactState, 81> states{};
    std::optional<std::array<RowTests, 9>> tests; // rows 1 to 9; none: no test stamps
    QList<tovikbas::Fact> worksheet;
    // The がんばりカード, a page of its own after the others; none: three pages.
    std::optional<ganbari::Month> lessons;

    int pageCount() const { return lessons ? 4 : 3; }
};

constexpr int WorksheetQuestions = 30;

// The worksheet's questions: the facts to learn again first, then those being practised,
// then those never asked from the tables up to `tables` (the challenge's level, as the
// practice asks them), each group shuffled with platform::Rnd; known ones fill it up, and
// only where even they are too few, facts of the tables beyond the level.
QList<tovikbas::Fact> WorksheetFacts(const std::array<tovikbas::FactState, 81> &states,
                                     int tables = 9);

// The paper for today with its worksheet drawn for the challenge's level.
CardPaper PaperFor(const std::array<tovikbas::FactState, 81> &states, const QString &childName,
                   const std::optional<std::array<RowTests, 9>> &tests, int tables = 9);

// Paints pages fromPage to toPage (1: the card, 2: the worksheet, 3: its answers, 4: the
// がんばりカード when it is kept) on the device's paper, whatever its size; usable off the GUI
// thread. False when the device cannot be painted on.
bool PaintPages(QPagedPaintDevice &device, const CardPaper &paper, int fromPage = 1,
                int toPage = 4);

// The three pages as a PDF file on A4; false when the file cannot be written.
bool PrintToPdf(const QString &path, const CardPaper &paper);

enum class Printing { Printed, Cancelled, Failed };

// The desktop's print dialog, opened over parent without holding anything up: a printer or
// a PDF file, A4 unless another paper is chosen. The pages are drawn on a thread of their
// own once it is accepted; cancelling prints nothing. done follows on the GUI thread.
void OpenPrintDialog(QWidget *parent, const CardPaper &paper,
                     const std::function<void(Printing outcome)> &done);

// The program's paper: A4 in colour with even margins, the job named docName in the print
// queue (and the PDF file the dialog proposes on X11).
void SetUpA4(QPrinter &printer, QPageLayout::Orientation orientation, qreal marginMm,
             const QString &docName);
// Runs paint on a thread of its own, so the drills go on; done follows on the GUI thread.
void PaintInBackground(const std::function<bool()> &paint,
                       const std::function<void(Printing outcome)> &done);

} // namespace cardprinting
