#include "app/displaycheck.h"

// Windows always has its desktop for a program started in a session; Qt's
// windows platform needs no display named.
bool DisplayNamed(const std::vector<std::string>&)
{
    return true;
}
