// dynaskop: the Dynaskop Monitor service tool.
#include "app/controllerapp.h"
#include "app/displaycheck.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (!DisplayNamed({argv + 1, argv + argc})) {
        std::fprintf(stderr, "%s\n", kNoDisplayText);
        return 1;
    }
    CControllerApp app(argc, argv);
    if (!app.InitInstance())
        return 1;
    return app.exec();
}
