#pragma once

#include <string>
#include <vector>

// Whether the window system can be reached as the tool's arguments and
// environment stand, before Qt is started: without a display Qt would abort
// with a message about reinstalling the application. A platform named by
// QT_QPA_PLATFORM or -platform is taken as given (offscreen needs none).
bool DisplayNamed(const std::vector<std::string>& arguments);

// The one line the tool prints when there is no display.
inline constexpr char kNoDisplayText[] =
    "dynaskop: no display found; start it from a desktop session, or set "
    "QT_QPA_PLATFORM=offscreen to run it without a screen";
