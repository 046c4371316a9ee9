#include "kukugrid.h"

#include "elements.h"
#include "kukucell.h"
#include "rowstamp.h"
#include "windowfonts.h"

namespace {

constexpr int LabelWidth = 62;
constexpr int CellWidth = 50;
constexpr int CellHeight = 32;
constexpr int Gap = 4;
constexpr int StampGap = 6;
constexpr int StampWidth = 36;

int cellLeft(int b)
{
    return LabelWidth + (b - 1) * (CellWidth + Gap);
}

// Half a gap above the first row and below the last leaves the stamps room to stand out.
int rowTop(int a)
{
    return Gap / 2 + (a - 1) * (CellHeight + Gap);
}

} // namespace

KukuGrid::KukuGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KukuGrid"));
    const QFont rowFont = windowfonts::Font(windowfonts::Gothic, 11, true);
    const int stampLeft = cellLeft(9) + CellWidth + StampGap;
    for (int a = 1; a <= 9; ++a) {
        const QString name = QStringLiteral("lblRow_%1").arg(a);
        QLabel *label = elements::SetUpLabel(
                new QLabel(this), name.toLatin1().constData(), QStringLiteral("%1のだん").arg(a),
                QColor(0xFF, 0xFF, 0x80), rowFont, QRect(0, rowTop(a), LabelWidth - 4, CellHeight),
                Qt::AlignLeft, false);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_rowLabels[size_t(a - 1)] = label;
        for (int b = 1; b <= 9; ++b) {
            auto *cell = new KukuCell(qint16(a), qint16(b), this);
            cell->setGeometry(cellLeft(b), rowTop(a), CellWidth, CellHeight);
            m_cells[size_t((a - 1) * 9 + (b - 1))] = cell;
        }
        auto *stamp = new RowStamp(qint16(a), this);
        stamp->setGeometry(stampLeft, rowTop(a) + (CellHeight - StampWidth) / 2, StampWidth,
                           StampWidth);
        stamp->hide();
        m_stamps[size_t(a - 1)] = stamp;
    }
    setFixedSize(SizeFor());
}

QSize KukuGrid::SizeFor()
{
    return {cellLeft(9) + CellWidth + StampGap + StampWidth, rowTop(9) + CellHeight + Gap / 2};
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
