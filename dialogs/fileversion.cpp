/*
 * Turns each ", " into a dot and cuts at the last dot: the build is what follows it.
 */
#include "dialogs/fileversion.h"

bool SplitFileVersion(std::string_view fileVersion, std::string& version, std::string& build)
{
    std::string text;
    for (std::size_t i = 0; i < fileVersion.size(); ++i) {
        if (fileVersion.compare(i, 2, ", ") == 0) {
            text += '.';
            ++i;
        } else {
            text += fileVersion[i];
        }
    }

    std::size_t last = text.rfind('.');
    if (last == std::string::npos)
        return false;
    // A third number of 0 is dropped with its dot; "10" or "1" stays.
    if (last >= 2 && text[last - 1] == '0' && text[last - 2] == '.') {
        text.erase(last - 2, 2);
        last -= 2;
    }
    version = text.substr(0, last);
    build = text.substr(last + 1);
    return true;
}
