// dynaskop: the Dynaskop Monitor service tool.
#include "app/controllerapp.h"
#include "app/displaycheck.h"
#include "app/startoptions.h"
#include "platform/programinfo.h"

#include <cstdio>

// Answers help, version and bad options before any display is needed, in that order, so a request
// for help wins over an error. Returns 2 for bad options and 1 when there is no display or no main
// window.
int main(int argc, char** argv)
{
    // Copied before QApplication is made, which takes the options it knows, such as -platform, out
    // of argv.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const StartOptions options = ParseStartOptions(arguments);
    if (options.help) {
        std::fputs(kStartUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(platform::VersionText("dynaskop").c_str(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "dynaskop: %s\n%s", options.error.c_str(), kStartUsage);
        return 2;
    }
    if (!DisplayNamed(arguments)) {
        std::fprintf(stderr, "%s\n", kNoDisplayText);
        return 1;
    }
    CControllerApp app(argc, argv);
    if (!app.InitInstance(options))
        return 1;
    return app.exec();
}
