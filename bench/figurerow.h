#pragma once

#include <QString>

#include <optional>

// Output: one row per figure, the program's value beside the baseline's.
namespace bench {

struct FigureRow
{
    QString figure;
    double program = 0;
    std::optional<double> baseline;
    int decimals = 3;
    QString target = {};
    std::optional<bool> holds = {};
};

void printHeader();
void print(const FigureRow &row);
// A line of explanation under the rows.
void note(const QString &text);

} // namespace bench
