#include "menuchoices.h"

#include "numericprefix.h"

namespace tovikbas {

qint16 ValueOfItem(MenuChoices choices, int item)
{
    for (const MenuChoice &choice : choices) {
        if (choice.item == item)
            return choice.value;
    }
    Q_ASSERT_X(false, "ValueOfItem", "no such menu item");
    return choices.front().value;
}

int ItemOfValue(MenuChoices choices, qint16 value)
{
    const MenuChoice &first = choices.front();
    const double spacing = choices[1].value - first.value;
    return first.item + RoundToInt16((value - first.value) / spacing);
}

} // namespace tovikbas
