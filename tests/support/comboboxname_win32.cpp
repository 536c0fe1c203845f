/*
 * Makes ExpectNamesAndHelp compare a combo box's accessible value with the table.
 */
#include "tests/support/helpcheck.h"

namespace helpcheck {

bool ComboBoxNameIsItsText()
{
    return false;
}

} // namespace helpcheck
