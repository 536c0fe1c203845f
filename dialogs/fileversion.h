#pragma once

#include <string>
#include <string_view>

// The version and build that the About box shows, from a FileVersion string
// of four numbers separated by ", ": "2, 0, 0, 19" gives version "2.0" and
// build "19"; a third number is shown only when it is not 0 ("2, 0, 1, 19"
// gives "2.0.1"). False, leaving both untouched, for a string with no
// separator at all, which holds no build to show.
bool SplitFileVersion(std::string_view fileVersion, std::string& version, std::string& build);
