/*
 * Finds a table's place by searching TextbookOrder: 3 gives 2, 0 gives -1.
 */
#include "drill/rules/textbookorder.h"

#include <algorithm>

namespace tovikbas {

int TextbookPlace(qint16 table)
{
    const auto found = std::find(TextbookOrder.begin(), TextbookOrder.end(), table);
    return found == TextbookOrder.end() ? -1 : int(found - TextbookOrder.begin());
}

} // namespace tovikbas
