#include "resources/resources.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace: Q_INIT_RESOURCE declares the registration function
// of each compiled resource file where it is used.
static void RegisterResourceFiles()
{
    Q_INIT_RESOURCE(dynaskop);
    Q_INIT_RESOURCE(versionrecord);
}

void LoadResources()
{
    static std::once_flag once;
    std::call_once(once, RegisterResourceFiles);
}
