#pragma once

#include "drill/rules/factrule.h"
#include "drill/rules/testrule.h"
#include "platform/record/recordstore.h"

#include <QWidget>

#include <array>

class KukuCell;
class QLabel;
class RowStamp;
class TableLabel;
class TestStamp;

// The nine tables as rows of nine cells, each row named on the left and stamped on the right
// once all of it is はなまる, with the stamps of its three timed tests beside. A row's name
// offers its tests.
class KukuGrid : public QWidget
{
    Q_OBJECT

public:
    explicit KukuGrid(QWidget *parent = nullptr);

    static QSize sizeFor();

    KukuCell *cell(int a, int b) const { return m_cells.at(size_t((a - 1) * 9 + (b - 1))); }
    RowStamp *stamp(int table) const { return m_stamps.at(size_t(table - 1)); }
    QLabel *rowLabel(int table) const;
    TestStamp *testStamp(int table, tovikbas::TestKind kind) const;

    // states[(a - 1) * 9 + (b - 1)].
    void setStates(const std::array<tovikbas::FactState, 81> &states);
    void setTests(const std::array<platform::TestBest, 28> &tests);

signals:
    // A row's name was clicked or pressed: its tests are asked for.
    void testsWanted(qint16 table, QWidget *label);

private:
    std::array<TableLabel *, 9> m_rowLabels{};
    std::array<TestStamp *, 27> m_testStamps{};
    std::array<KukuCell *, 81> m_cells{};
    std::array<RowStamp *, 9> m_stamps{};
};
