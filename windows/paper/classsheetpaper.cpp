/*
 * Turns a class's record into a one-page table of test stamps and sends it to a painter, a
 * printer, a PDF file or a CSV file. SheetFor condenses the record into a SheetPaper, and the
 * drawing and the CSV read only that copy. LayoutFor derives one row height from the area, and the
 * sizes in DrawSheet follow from it, so the same drawing serves different units. PaintSheet puts
 * it on a paged device, both for SheetToPdf and for the print dialog, where it runs on a
 * background thread. The column constants, the weights and the order of the 27 stamps are shared
 * by layout, drawing and clicks, so they must change together.
 */
#include "classsheetpaper.h"

#include "drill/rules/factrule.h"
#include "drill/rules/testrule.h"
#include "platform/handlers.h"
#include "platform/record/answerscsv.h"
#include "platform/record/recordstore.h"
#include "windows/elements/windowfonts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <memory>

namespace classsheetpaper {

namespace {

const QColor Ink(0x20, 0x20, 0x20);
const QColor Faint(0xC0, 0xC0, 0xC0);
const QColor Rule(0x90, 0x90, 0x90);
const QColor StampRed(0xD0, 0x10, 0x20);
const QColor Gold(0xF2, 0xC2, 0x30);
const QColor GoldEdge(0x9A, 0x70, 0x00);
const QColor Shade(0xF2, 0xF2, 0xF2);

constexpr qreal MarginMm = 10;

// Number, name, 27 stamps, はなまる, days, last day: shares of the width.
constexpr std::array<qreal, SheetLayout::Columns> Weights{
        1.6, 6.2, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1,
        1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 2.6, 2.2, 3.8};
// The stamps take columns 2 to 28 and the last three 29, 30 and 31. Weights must list its shares
// in this order: a list that is too short still compiles and leaves its last columns with no
// width.
constexpr int FirstStamp = 2;
constexpr int HanamaruColumn = FirstStamp + SheetTests;
constexpr int DaysColumn = HanamaruColumn + 1;
constexpr int LastDayColumn = DaysColumn + 1;

// Indexed by kind, 0 to 2, which is a stamp's index modulo 3.
const QString KindLetters[3] = {QStringLiteral("あ"), QStringLiteral("さ"), QStringLiteral("バ")};

// Adds up the shares left of the column. With column equal to Columns it gives the total, 46.1, by
// which columnLeft and columnWidth divide, so the weights need not add up to a round number.
qreal weightsBefore(int column)
{
    qreal sum = 0;
    for (int i = 0; i < column; ++i)
        sum += Weights[size_t(i)];
    return sum;
}

QFont sheetFont(qreal pixels, bool bold = false)
{
    QFont font = windowfonts::Font(windowfonts::Gothic, 10, bold);
    // Named first so that digits and signs come from the Japanese font too, as on the card.
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                      QString::fromUtf8(windowfonts::Gothic)});
    // Qt ignores a pixel size of zero or less, and the 10 given above would then stay in force;
    // hence the lower bound of 1 for very small layouts.
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Leaves its font and pen set on the painter, so code that draws lines afterwards has to choose
// its own pen. Words too long for the box are cut at its edge instead of wrapping.
void text(QPainter &painter, const QRectF &box, int flags, const QString &words, qreal pixels,
          bool bold = false, const QColor &colour = Ink)
{
    painter.setFont(sheetFont(pixels, bold));
    painter.setPen(colour);
    painter.drawText(box, flags | Qt::TextSingleLine, words);
}

// The circle is sized by the cell's shorter side and centred, so it stays round whatever the
// cell's shape. Where the height is the shorter side, the 0.84 of the circle and the 0.09 of its
// pen take 0.93 of the row, and neighbouring rows do not touch.
void stamp(QPainter &painter, const QRectF &cell, TestMark mark, int kind, qreal rowHeight)
{
    const qreal d = std::min(cell.width(), cell.height()) * 0.84;
    const QRectF circle(cell.center().x() - d / 2, cell.center().y() - d / 2, d, d);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor letter = Faint;
    switch (mark) {
    case TestMark::None:
        painter.setPen(QPen(Faint, rowHeight * 0.04));
        painter.setBrush(Qt::NoBrush);
        break;
    case TestMark::Passed:
        painter.setPen(QPen(StampRed, rowHeight * 0.09));
        painter.setBrush(Qt::NoBrush);
        letter = StampRed;
        break;
    case TestMark::Gold:
        // Filled as well as gold: a black-and-white printer keeps it apart from red.
        painter.setPen(QPen(GoldEdge, rowHeight * 0.09));
        painter.setBrush(Gold);
        letter = Ink;
        break;
    }
    painter.drawEllipse(circle);
    // Ends the circle's pen, brush and antialiasing before the letter is drawn; otherwise the gold
    // brush would stay set for later shapes.
    painter.restore();
    text(painter, circle, Qt::AlignCenter, KindLetters[kind], d * 0.6, mark != TestMark::None,
         letter);
}

QString lastDayText(const QDate &day)
{
    // A child who has not answered yet gets a dash on the sheet; the CSV leaves that cell empty
    // instead.
    return day.isNull() ? QStringLiteral("—") : day.toString(QStringLiteral("M/d"));
}

QString secondsText(qint32 ms)
{
    // Tenths cut, as the stopwatch showed them.
    return ms > 0 ? QStringLiteral("%1.%2").arg(ms / 1000).arg((ms % 1000) / 100) : QString();
}

// A text a spreadsheet would take for a formula stays text.
QString safeCell(const QString &cell)
{
    // Only the first character decides: "=1+2" becomes "'=1+2", while "1+2" stays as it is.
    static const QString Starts = QStringLiteral("=+-@\t\r");
    return !cell.isEmpty() && Starts.contains(cell.front()) ? QLatin1Char('\'') + cell : cell;
}

void setUpPaper(QPrinter &printer, const SheetPaper &paper)
{
    // The empty suffix gives the print job the file's name without an ending.
    cardprinting::SetUpA4(printer, QPageLayout::Landscape, MarginMm,
                          SheetFileName(paper, QString()));
}

} // namespace

int SheetRow::left() const
{
    // Counts the None stamps, so a row just created has 27 left and a child who has passed
    // everything has 0.
    return int(std::count(stamps.cbegin(), stamps.cend(), TestMark::None));
}

// Builds one row per child in the record's order, leaving any sorting to SortRows, and adds up the
// misses of the whole class on the way.
SheetPaper SheetFor(const QString &className, const platform::ClassSheet &sheet, const QDate &date)
{
    SheetPaper paper;
    paper.className = className;
    paper.date = date;
    std::array<int, 81> misses{};
    for (const platform::ClassSheetRow &read : sheet.rows) {
        SheetRow row;
        row.child = read.child.id;
        row.number = read.child.number;
        row.name = read.child.name;
        row.reading = read.child.reading;
        for (int t = 0; t < SheetTests; ++t) {
            const platform::TestBest &best = read.tests[size_t(t)];
            row.stamps[size_t(t)] = !best.passed ? TestMark::None
                    : best.gold                  ? TestMark::Gold
                                                 : TestMark::Passed;
            // A time is kept only with a passed test, so the 0 that secondsText leaves blank goes
            // with each empty stamp.
            row.bestMs[size_t(t)] = best.passed ? best.bestMs : 0;
        }
        for (size_t f = 0; f < 81; ++f) {
            if (tovikbas::StateOfFact(read.facts[f].recent) == tovikbas::FactState::Known)
                ++row.hanamaru;
            // Added per fact across the children, so the total can come from one child or from
            // many.
            misses[f] += read.facts[f].missed;
        }
        row.daysThisWeek = read.daysThisWeek;
        row.lastDay = read.lastDay;
        paper.rows.append(row);
    }
    std::array<int, 81> order{};
    // Sorts the fact numbers rather than the totals, so each total can still be traced to its
    // fact. The stable sort leaves facts with equal totals in table order.
    for (int i = 0; i < 81; ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&misses](int x, int y) { return misses[size_t(x)] > misses[size_t(y)]; });
    // The totals now fall, so the first zero ends the list and fewer than five facts may be kept.
    // A fact's number gives its factors: 41 is 41 / 9 + 1 = 5 and 41 % 9 + 1 = 6, so 5×6.
    for (int rank = 0; rank < 5 && misses[size_t(order[size_t(rank)])] > 0; ++rank)
        paper.missedMost.append({order[size_t(rank)] / 9 + 1, order[size_t(rank)] % 9 + 1,
                                 misses[size_t(order[size_t(rank)])]});
    return paper;
}

void SortRows(QList<SheetRow> &rows, SheetOrder order)
{
    // Children with the same number keep the order they had. The comparison must stay strict, as
    // the sort requires: equal rows compare false both ways.
    std::stable_sort(rows.begin(), rows.end(), [order](const SheetRow &x, const SheetRow &y) {
        if (order == SheetOrder::ByLeft && x.left() != y.left())
            return x.left() > y.left();
        return x.number < y.number;
    });
}

qreal SheetLayout::columnLeft(int column) const
{
    // Also accepts Columns itself, which gives the right edge. On an area 2770 wide, the first
    // stamp column starts at 2770 * 7.8 / 46.1, about 469.
    return area.left() + area.width() * weightsBefore(column) / weightsBefore(Columns);
}

qreal SheetLayout::columnWidth(int column) const
{
    return area.width() * Weights[size_t(column)] / weightsBefore(Columns);
}

QRectF SheetLayout::cell(int row, int column) const
{
    return QRectF(columnLeft(column), rowsTop() + row * rowHeight, columnWidth(column), rowHeight);
}

int SheetLayout::rowAt(const QPointF &point, int rows) const
{
    // Points above the rows must be turned away before the division: the conversion to int cuts
    // towards zero, so a point half a row above the first would otherwise count as row 0.
    if (point.x() < area.left() || point.x() > area.right() || point.y() < rowsTop())
        return -1;
    const int row = int((point.y() - rowsTop()) / rowHeight);
    return row < rows ? row : -1;
}

// Divides the height by the rows plus 5: 40 rows on a height of 1900 give 1900 / 45, about 42.2.
// An empty class is laid out as one row. The 1.6 and 2 must match titleHeight and headerHeight,
// and the 1.4 the footer in DrawSheet.
SheetLayout LayoutFor(const QRectF &area, int rows)
{
    SheetLayout layout;
    layout.area = area;
    // Title, two header lines, the rows and the footer's line.
    layout.rowHeight = area.height() / (1.6 + 2 + std::max(rows, 1) + 1.4);
    return layout;
}

// Draws from back to front: shading first, then the lines, then stamps and words, so that nothing
// is covered. It can draw rows for fewer children than the layout was made for.
void DrawSheet(QPainter &painter, const SheetLayout &layout, const SheetPaper &paper)
{
    const qreal r = layout.rowHeight;
    const qreal small = r * 0.52;
    const QRectF &area = layout.area;
    text(painter, QRectF(area.left(), area.top(), area.width() * 0.7, layout.titleHeight()),
         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1　九九検定表").arg(paper.className),
         r * 0.8, true);
    text(painter, QRectF(area.left(), area.top(), area.width(), layout.titleHeight()),
         Qt::AlignRight | Qt::AlignVCenter,
         QStringLiteral("%1年%2月%3日　%4人")
                 .arg(paper.date.year())
                 .arg(paper.date.month())
                 .arg(paper.date.day())
                 .arg(paper.rows.size()),
         small);

    // The header: each table over its three tests.
    const qreal top = area.top() + layout.titleHeight();
    auto header = [&](int column, const QString &words, int span = 1, int line = -1) {
        qreal width = 0;
        for (int c = column; c < column + span; ++c)
            width += layout.columnWidth(c);
        const QRectF box(layout.columnLeft(column), line < 0 ? top : top + line * r, width,
                         line < 0 ? 2 * r : r);
        text(painter, box, Qt::AlignCenter, words, small, true);
    };
    header(0, QStringLiteral("番号"));
    header(1, QStringLiteral("名前"));
    for (int t = 1; t <= 9; ++t) {
        const int column = FirstStamp + (t - 1) * 3;
        header(column, QStringLiteral("%1のだん").arg(t), 3, 0);
        for (int k = 0; k < 3; ++k)
            header(column + k, KindLetters[k], 1, 1);
    }
    header(HanamaruColumn, QStringLiteral("はなまる"));
    header(DaysColumn, QStringLiteral("今週"));
    header(LastDayColumn, QStringLiteral("最後の日"));

    painter.save();
    // Taken from the children present, not from the rows the layout has room for, so the closing
    // line and the footer move up under a small class.
    const qreal bottom = layout.rowsTop() + paper.rows.size() * r;
    for (int i = 0; i < paper.rows.size(); ++i) {
        if (i % 2 == 1)
            painter.fillRect(QRectF(area.left(), layout.rowsTop() + i * r, area.width(), r), Shade);
    }
    painter.setPen(QPen(Rule, r * 0.03));
    painter.drawLine(QPointF(area.left(), layout.rowsTop()),
                     QPointF(area.right(), layout.rowsTop()));
    painter.drawLine(QPointF(area.left(), bottom), QPointF(area.right(), bottom));
    // Ten lines for nine tables: the last, at t = 9, falls on the left edge of the はなまる column.
    for (int t = 0; t <= 9; ++t) {
        const qreal x = layout.columnLeft(FirstStamp + t * 3);
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    painter.restore();

    for (int i = 0; i < paper.rows.size(); ++i) {
        const SheetRow &row = paper.rows.at(i);
        const auto pad = [r](const QRectF &cell) {
            return cell.adjusted(r * 0.15, 0, -r * 0.15, 0);
        };
        text(painter, pad(layout.cell(i, 0)), Qt::AlignRight | Qt::AlignVCenter,
             QString::number(row.number), small);
        text(painter, pad(layout.cell(i, 1)), Qt::AlignLeft | Qt::AlignVCenter, row.name, small);
        // The remainder gives the kind: stamp 13 is in column 15, the fifth table's second test,
        // さ.
        for (int t = 0; t < SheetTests; ++t)
            stamp(painter, layout.cell(i, FirstStamp + t), row.stamps[size_t(t)], t % 3, r);
        text(painter, pad(layout.cell(i, HanamaruColumn)), Qt::AlignRight | Qt::AlignVCenter,
             QString::number(row.hanamaru), small);
        text(painter, pad(layout.cell(i, DaysColumn)), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("%1日").arg(row.daysThisWeek), small);
        text(painter, pad(layout.cell(i, LastDayColumn)), Qt::AlignRight | Qt::AlignVCenter,
             lastDayText(row.lastDay), small);
    }

    QStringList missed;
    for (const MissedFact &fact : paper.missedMost)
        missed << QStringLiteral("%1×%2（%3回）").arg(fact.a).arg(fact.b).arg(fact.misses);
    // The gap of 0.2 and the height of 1.2 use up the 1.4 rows that LayoutFor keeps for the
    // footer.
    text(painter, QRectF(area.left(), bottom + r * 0.2, area.width(), r * 1.2),
         Qt::AlignLeft | Qt::AlignVCenter,
         QStringLiteral("クラスで まちがいの多い九九: %1")
                 .arg(missed.isEmpty() ? QStringLiteral("まだありません")
                                       : missed.join(QStringLiteral("　"))),
         small);
}

// Works for any paged device already set up. It reads the page from the device rather than
// assuming A4, so the paper chosen in the dialog is followed.
bool PaintSheet(QPagedPaintDevice &device, const SheetPaper &paper)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // In tenths of a millimetre over the page's printable area.
    const QRectF page = device.pageLayout().paintRect(QPageLayout::Millimeter);
    // A4 landscape with 10 mm margins becomes 2770 by 1900 units at any resolution. Font sizes are
    // rounded to whole units, so units this fine keep the rounding small.
    painter.scale(device.width() / (page.width() * 10), device.height() / (page.height() * 10));
    const QRectF area(0, 0, page.width() * 10, page.height() * 10);
    // A class of 40 takes the page; a smaller one keeps rows of a class of 40.
    const int rows = std::max<int>(40, int(paper.rows.size()));
    SheetLayout layout = LayoutFor(area, rows);
    DrawSheet(painter, layout, paper);
    // Ending the painter finishes the page, and its result becomes the answer.
    return painter.end();
}

bool SheetToPdf(const QString &path, const SheetPaper &paper)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPaper(printer, paper);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return PaintSheet(printer, paper);
}

// Returns while the dialog is still open; the outcome arrives through done, which must hold a
// function because cancelling calls it directly.
void OpenSheetPrintDialog(QWidget *parent, const SheetPaper &paper,
                          const std::function<void(cardprinting::Printing outcome)> &done)
{
    // The dialog keeps only a plain pointer to the printer. The handler and the painting each hold
    // a share, so the printer outlives the dialog, which deletes itself on closing while the page
    // may still be drawing.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    setUpPaper(*printer, paper);
    auto *dialog = new QPrintDialog(printer.get(), parent);
    dialog->setObjectName(QStringLiteral("dlgPrintSheet"));
    dialog->setWindowTitle(QStringLiteral("九九検定表を印刷"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Replaces the default options, so no page range is offered for this single page.
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    platform::ConnectHandler(dialog, &QDialog::accepted, dialog, [printer, paper, done] {
        // Drawn on a thread of its own, as the card is: the child in the main window goes on.
        cardprinting::PaintInBackground([printer, paper] { return PaintSheet(*printer, paper); },
                                        done);
    });
    platform::ConnectHandler(dialog, &QDialog::rejected, dialog,
                             [done] { done(cardprinting::Printing::Cancelled); });
    dialog->open();
}

// Builds the whole text in memory before touching the file. Fills error only when it returns
// false.
bool SaveSheetCsv(const QString &path, const SheetPaper &paper, QString &error)
{
    QStringList header{QStringLiteral("出席番号"), QStringLiteral("名前"), QStringLiteral("よみ")};
    // Gives two columns per test, 60 in all with the three before and the three after. The rows
    // below must add their cells in the same order.
    for (int t = 1; t <= 9; ++t) {
        for (int k = 0; k < 3; ++k) {
            const QString test = tovikbas::TestName(qint16(t), tovikbas::TestKind(k));
            header << test << test + QStringLiteral(" 秒");
        }
    }
    header << QStringLiteral("はなまる") << QStringLiteral("今週の日数")
           << QStringLiteral("最後の日");
    QByteArray bytes("\xEF\xBB\xBF");
    auto line = [&bytes](const QStringList &cells) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i > 0)
                bytes += ',';
            // The formula check comes first, as it has to see the cell's own first character,
            // before Field prepares it for the file.
            bytes += platform::AnswersCsv::Field(safeCell(cells.at(i)));
        }
        bytes += "\r\n";
    };
    line(header);
    for (const SheetRow &row : paper.rows) {
        QStringList cells{QString::number(row.number), row.name, row.reading};
        for (int t = 0; t < SheetTests; ++t) {
            const TestMark mark = row.stamps[size_t(t)];
            // A gold test of 12345 ms gives 合格（金） and 12.3; a test not passed gives two empty
            // cells, which keep the later columns in place.
            cells << (mark == TestMark::Gold             ? QStringLiteral("合格（金）")
                              : mark == TestMark::Passed ? QStringLiteral("合格")
                                                         : QString())
                  << secondsText(row.bestMs[size_t(t)]);
        }
        cells << QString::number(row.hanamaru) << QString::number(row.daysThisWeek)
              << (row.lastDay.isNull() ? QString()
                                       : row.lastDay.toString(QStringLiteral("yyyy/MM/dd")));
        line(cells);
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file, and only commit puts it in place of the old one. After
    // a failed open or a short write, commit is not reached and an earlier file at the path stays
    // as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("保存できませんでした（%1）。").arg(file.errorString());
        return false;
    }
    return true;
}

QString SheetFileName(const SheetPaper &paper, const QString &suffix)
{
    // Both values go into one arg call, so a class name that itself contains "%2" is not filled in
    // with the date.
    QString name = QStringLiteral("九九検定表-%1-%2")
                           .arg(paper.className, paper.date.toString(QStringLiteral("yyyy-MM-dd")));
    // A class's name is no path.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // The suffix comes without its dot: "csv" gives a name ending in ".csv".
    return suffix.isEmpty() ? name : name + QLatin1Char('.') + suffix;
}

} // namespace classsheetpaper
