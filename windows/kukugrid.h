#pragma once

#include "drill/factrule.h"

#include <QWidget>

#include <array>

class KukuCell;
class QLabel;
class RowStamp;

// The nine tables as rows of nine cells, each row named on the left and stamped on the right
// once all of it is はなまる.
class KukuGrid : public QWidget
{
    Q_OBJECT

public:
    explicit KukuGrid(QWidget *parent = nullptr);

    static QSize SizeFor();

    KukuCell *cell(int a, int b) const { return m_cells.at(size_t((a - 1) * 9 + (b - 1))); }
    RowStamp *stamp(int table) const { return m_stamps.at(size_t(table - 1)); }
    QLabel *rowLabel(int table) const { return m_rowLabels.at(size_t(table - 1)); }

    // states[(a - 1) * 9 + (b - 1)].
    void setStates(const std::array<tovikbas::FactState, 81> &states);

private:
    std::array<QLabel *, 9> m_rowLabels{};
    std::array<KukuCell *, 81> m_cells{};
    std::array<RowStamp *, 9> m_stamps{};
};
