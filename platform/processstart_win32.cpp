#include "platform/processstart.h"

#include "platform/win32text.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return {argv + (argc > 0 ? 1 : 0), argv + argc};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(win32::Utf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

namespace {

UINT g_consoleOutputPage = 0;

void RestoreConsoleOutputPage()
{
    SetConsoleOutputCP(g_consoleOutputPage);
}

} // namespace

void UseBinaryStandardStreams()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The bytes are UTF-8; a console shows them as such for as long as the
    // program runs, and gets its own code page back afterwards.
    g_consoleOutputPage = GetConsoleOutputCP();
    if (g_consoleOutputPage != 0 && g_consoleOutputPage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        std::atexit(RestoreConsoleOutputPage);
}

} // namespace platform
