#include "kukugrid.h"

#include "kukucell.h"
#include "rowstamp.h"
#include "tablelabel.h"
#include "teststamp.h"
#include "windows/elements/elements.h"
#include "windows/elements/windowfonts.h"

namespace {

constexpr int LabelWidth = 62;
constexpr int CellWidth = 50;
// A row's name takes the row's whole height, tall enough for a child's finger and her mouse;
// the cells stand in it with a gap between the rows.
constexpr int RowHeight = 40;
constexpr int CellHeight = 36;
constexpr int Gap = 4;
constexpr int StampGap = 6;
constexpr int StampWidth = 36;
constexpr int TestGap = 6;
// Large enough for a child to tell バ from パ.
constexpr int TestStampWidth = 32;
constexpr int TestStampPitch = 34;

int testStampLeft(int kind)
{
    return LabelWidth + 8 * (CellWidth + Gap) + CellWidth + StampGap + StampWidth + TestGap
            + kind * TestStampPitch;
}

int cellLeft(int b)
{
    return LabelWidth + (b - 1) * (CellWidth + Gap);
}

int rowTop(int a)
{
    return (a - 1) * RowHeight;
}

// Half a gap above the first row's cells and below the last's leaves the stamps room to
// stand out.
int cellTop(int a)
{
    return rowTop(a) + (RowHeight - CellHeight) / 2;
}

} // namespace

KukuGrid::KukuGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KukuGrid"));
    const QFont rowFont = windowfonts::Font(windowfonts::Gothic, 11, true);
    const int stampLeft = cellLeft(9) + CellWidth + StampGap;
    for (int a = 1; a <= 9; ++a) {
        const QString name = QStringLiteral("lblRow_%1").arg(a);
        auto *label = elements::SetUpLabel(
                new TableLabel(qint16(a), this), name.toLatin1().constData(),
                QStringLiteral("%1のだん").arg(a), QColor(0xFF, 0xFF, 0x80), rowFont,
                QRect(0, rowTop(a), LabelWidth - 2, RowHeight), Qt::AlignLeft, false);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setIndent(3);
        connect(label, &TableLabel::chosen, this,
                [this, label](qint16 table) { emit testsWanted(table, label); });
        m_rowLabels[size_t(a - 1)] = label;
        for (int b = 1; b <= 9; ++b) {
            auto *cell = new KukuCell(qint16(a), qint16(b), this);
            cell->setGeometry(cellLeft(b), cellTop(a), CellWidth, CellHeight);
            m_cells[size_t((a - 1) * 9 + (b - 1))] = cell;
        }
        auto *stamp = new RowStamp(qint16(a), this);
        stamp->setGeometry(stampLeft, rowTop(a) + (RowHeight - StampWidth) / 2, StampWidth,
                           StampWidth);
        stamp->hide();
        m_stamps[size_t(a - 1)] = stamp;
        for (int kind = 0; kind < tovikbas::TableKinds; ++kind) {
            auto *test = new TestStamp(qint16(a), tovikbas::TestKind(kind), this);
            test->setGeometry(testStampLeft(kind), rowTop(a) + (RowHeight - TestStampWidth) / 2,
                              TestStampWidth, TestStampWidth);
            m_testStamps[size_t(tovikbas::TestIndex(qint16(a), tovikbas::TestKind(kind)))] = test;
        }
    }
    setFixedSize(sizeFor());
}

QSize KukuGrid::sizeFor()
{
    return {testStampLeft(tovikbas::TableKinds - 1) + TestStampWidth, rowTop(9) + RowHeight};
}

QLabel *KukuGrid::rowLabel(int table) const
{
    return m_rowLabels.at(size_t(table - 1));
}

TestStamp *KukuGrid::testStamp(int table, tovikbas::TestKind kind) const
{
    return m_testStamps.at(size_t(tovikbas::TestIndex(qint16(table), kind)));
}

void KukuGrid::setTests(const std::array<platform::TestBest, 28> &tests)
{
    for (size_t i = 0; i < m_testStamps.size(); ++i)
        m_testStamps[i]->setBest(tests[i]);
}

void KukuGrid::setStates(const std::array<tovikbas::FactState, 81> &states)
{
    for (int a = 1; a <= 9; ++a) {
        bool allKnown = true;
        for (int b = 1; b <= 9; ++b) {
            const tovikbas::FactState state = states[size_t((a - 1) * 9 + (b - 1))];
            cell(a, b)->setState(state);
            allKnown = allKnown && state == tovikbas::FactState::Known;
        }
        stamp(a)->setVisible(allKnown);
    }
}
