#pragma once

#include "windows/paper/cardprinting.h"

#include <QDate>
#include <QList>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace platform {
struct ClassSheet;
}

// The 九九検定表 of a class: one row per child with her 27 test stamps, on the screen, on A4
// landscape paper and as a CSV file for a spreadsheet. One drawing for screen and paper.
namespace classsheetpaper {

using cardprinting::TestMark;

// Tests 1のだん あがり to 9のだん バラバラ, at (table - 1) * 3 + kind.
constexpr int SheetTests = 27;

struct SheetRow
{
    qint32 child = 0;
    int number = 0;
    QString name;
    QString reading;
    std::array<TestMark, SheetTests> stamps{};
    std::array<qint32, SheetTests> bestMs{}; // the best passing time, 0 for none
    int hanamaru = 0;                        // of 81
    int daysThisWeek = 0;
    QDate lastDay; // null: never answered
    // The tests not passed yet.
    int left() const;
};

struct MissedFact
{
    int a = 0;
    int b = 0;
    int misses = 0;
};

struct SheetPaper
{
    QString className;
    QDate date;
    QList<SheetRow> rows;
    QList<MissedFact> missedMost; // up to five, most missed first
};

enum class SheetOrder { ByNumber, ByLeft };

// The class as the record has it on the date.
SheetPaper SheetFor(const QString &className, const platform::ClassSheet &sheet, const QDate &date);
// By class number, or those with most tests left first (by number among equals).
void SortRows(QList<SheetRow> &rows, SheetOrder order);

// Where the drawing puts things, in the units it is drawn in: a row's height sets them all.
struct SheetLayout
{
    QRectF area;
    qreal rowHeight = 0;
    qreal titleHeight() const { return rowHeight * 1.6; }
    qreal headerHeight() const { return rowHeight * 2; }
    qreal rowsTop() const { return area.top() + titleHeight() + headerHeight(); }
    // The rows' band, from the left edge: number, name, 27 stamps, はなまる, days, last day.
    qreal columnLeft(int column) const;
    qreal columnWidth(int column) const;
    static constexpr int Columns = 2 + SheetTests + 3;
    QRectF cell(int row, int column) const;
    // The row at the point, -1 for none.
    int rowAt(const QPointF &point, int rows) const;
};

// The layout that fits `rows` rows (and the footer's line of missed facts) into area.
SheetLayout LayoutFor(const QRectF &area, int rows);
// Draws the whole sheet: title, header, rows, the class's missed facts at the foot.
void DrawSheet(QPainter &painter, const SheetLayout &layout, const SheetPaper &paper);

// One page of A4 landscape, whatever the class's size up to the 40 of a class (more make the
// rows smaller); false when the device cannot be painted on.
bool PaintSheet(QPagedPaintDevice &device, const SheetPaper &paper);
bool SheetToPdf(const QString &path, const SheetPaper &paper);
void OpenSheetPrintDialog(QWidget *parent, const SheetPaper &paper,
                          const std::function<void(cardprinting::Printing outcome)> &done);

// One row per child: 出席番号, 名前, よみ, then for each table and test its stamp (合格,
// 合格（金）, or empty) and its best time in seconds, then the はなまる, the days of this week
// and the last day. UTF-8 with a byte order mark, CR LF, RFC 4180; a name a spreadsheet
// would take for a formula is written as text. Written whole or not at all.
bool SaveSheetCsv(const QString &path, const SheetPaper &paper, QString &error);
// The proposed file names: 九九検定表-<class>-<date>.csv / .pdf.
QString SheetFileName(const SheetPaper &paper, const QString &suffix);

} // namespace classsheetpaper
