// dynaskop: the Dynaskop Monitor service tool.
#include "app/controllerapp.h"

int main(int argc, char** argv)
{
    CControllerApp app(argc, argv);
    if (!app.InitInstance())
        return 1;
    return app.exec();
}
