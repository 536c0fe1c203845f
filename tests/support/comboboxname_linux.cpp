/*
 * Makes ExpectNamesAndHelp compare a combo box's accessible name with the table.
 */
#include "tests/support/helpcheck.h"

namespace helpcheck {

bool ComboBoxNameIsItsText()
{
    return true;
}

} // namespace helpcheck
