/*
 * Builds a practice's shuffled questions from the 81 fact states, where index i stands for table i
 * / 9 + 1 and second factor i % 9 + 1. PracticeOrder and PracticeSize both choose through asked(),
 * so the count matches the length of the list.
 */
#include "drill/rules/practiceorder.h"

#include <algorithm>
#include <cmath>

namespace tovikbas {

void ShuffleFacts(QList<Fact> &facts, const Draw &draw)
{
    // Fisher-Yates from the last place down.
    for (qsizetype i = facts.size() - 1; i > 0; --i) {
        // With i = 4 a draw of 0.5 gives floor(2.5) = 2; the clamp below keeps the index in range
        // even if draw returns 1.
        const auto j = qsizetype(std::floor(double(draw()) * double(i + 1)));
        facts.swapItemsAt(i, std::clamp<qsizetype>(j, 0, i));
    }
}

namespace {

constexpr std::array<FactState, 3> Groups{FactState::Again, FactState::Practising,
                                          FactState::NotYet};

bool asked(FactState state, qint16 table, FactState group, int tables)
{
    return state == group && (group != FactState::NotYet || table <= tables);
}

} // namespace

QList<Fact> PracticeOrder(const std::array<FactState, 81> &states, int tables, const Draw &draw)
{
    QList<Fact> order;
    for (const FactState group : Groups) {
        QList<Fact> facts;
        for (qint16 i = 0; i < 81; ++i) {
            if (asked(states[size_t(i)], qint16(i / 9 + 1), group, tables))
                facts << Fact{qint16(i / 9 + 1), qint16(i % 9 + 1)};
        }
        ShuffleFacts(facts, draw);
        order << facts;
    }
    return order;
}

int PracticeSize(const std::array<FactState, 81> &states, int tables)
{
    int size = 0;
    for (const FactState group : Groups) {
        for (qint16 i = 0; i < 81; ++i)
            size += asked(states[size_t(i)], qint16(i / 9 + 1), group, tables) ? 1 : 0;
    }
    return size;
}

void AskAgainLater(QList<Fact> &left, const Fact &fact)
{
    // With fewer than AskedAgainAfter facts left, the fact goes to the end.
    left.insert(std::min<qsizetype>(AskedAgainAfter, left.size()), fact);
}

} // namespace tovikbas
