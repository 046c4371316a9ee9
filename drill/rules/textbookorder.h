#pragma once

#include <QtGlobal>

#include <array>

namespace tovikbas {

// The order second-grade textbooks teach the tables: the first かけ算 unit builds the 5, 2,
// 3 and 4 tables (5 first, counted by fives like a clock face, then 2, counted by twos),
// the second unit the 6, 7, 8 and 9 tables, and the 1 table last, since it reads like no
// multiplication at all. The first unit's order: a Kokubunji (Tokyo) school's note on its
// 2年 かけ算(1), 2025-10 ("5の段、2の段、3の段、4の段の順で学習", kokubunji9sho.blogspot.com);
// 5 first, 2 second and 1 last, with the reasons: 個別指導Wam, 2017-08
// (k-wam.jp/blogs/2017/08/post-16468).
inline constexpr std::array<qint16, 9> TextbookOrder{5, 2, 3, 4, 6, 7, 8, 9, 1};

// Where a table stands in that order, 0 for the 5 table; -1 for no table.
int TextbookPlace(qint16 table);

} // namespace tovikbas
