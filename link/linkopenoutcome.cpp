/*
 * Turns an open's outcome into words.
 */
#include "link/linkopenoutcome.h"

std::string LinkOpenOutcome::Reason() const
{
    // With detail empty, these two also get PortOpenErrorText.
    if ((error == PortOpenError::Other || error == PortOpenError::BadName) && !detail.empty())
        return detail;
    return PortOpenErrorText(error);
}
