/*
 * Prints figures and notes to standard output. The header and the rows repeat the same column
 * widths, so a change to one format needs the other changed too.
 */
#include "figurerow.h"

#include <cstdio>

namespace bench {

namespace {

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

void printHeader()
{
    std::printf("%-56s %12s %12s %10s  %-14s %s\n", "figure", "program", "baseline", "ratio",
                "target", "holds");
}

void print(const FigureRow &row)
{
    // Stays a dash without a baseline or with one of 0, which cannot divide.
    QString ratio = QStringLiteral("-");
    if (row.baseline && *row.baseline != 0)
        ratio = QString::number(row.program / *row.baseline, 'g', 4);
    // Empty when nothing was judged, which differs from a missed target.
    const QString holds =
            row.holds ? (*row.holds ? QStringLiteral("yes") : QStringLiteral("NO")) : QString();
    std::printf(
            "%-56s %12s %12s %10s  %-14s %s\n", qPrintable(row.figure),
            qPrintable(number(row.program, row.decimals)),
            qPrintable(row.baseline ? number(*row.baseline, row.decimals) : QStringLiteral("-")),
            qPrintable(ratio), qPrintable(row.target), qPrintable(holds));
    std::fflush(stdout);
}

void note(const QString &text)
{
    std::printf("  # %s\n", qPrintable(text));
    std::fflush(stdout);
}

} // namespace bench
