#include "platform/processstart.h"

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

void UseBinaryStandardStreams()
{
    // POSIX streams never translate.
}

} // namespace platform
