// The COM ports present, as the system's DOS device names list them.
#include "link/portlist.h"

#include "link/portname.h"
#include "platform/win32text.h"

#include <algorithm>
#include <vector>
#include <windows.h>

namespace {
constexpr int kComNames = 256;
}

std::vector<PresentPort> ListPresentPorts()
{
    try {
        // The list of every DOS device name, each ended by a zero and the
        // whole by a second; the buffer grows until it fits.
        std::vector<wchar_t> names(16384);
        for (;;) {
            const DWORD length =
                QueryDosDeviceW(nullptr, names.data(), static_cast<DWORD>(names.size()));
            if (length != 0)
                break;
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || names.size() > (1u << 22))
                return {};
            names.resize(names.size() * 2);
        }
        std::vector<PresentPort> ports;
        for (const wchar_t* name = names.data(); *name != L'\0'; name += wcslen(name) + 1) {
            const std::string text = platform::win32::Utf8(name);
            if (ComPortNumber(text, kComNames) == 0)
                continue;
            PresentPort port;
            port.path = text;
            port.transport = "native";
            ports.push_back(port);
        }
        std::sort(ports.begin(), ports.end(), [](const PresentPort& a, const PresentPort& b) {
            return PortPathBefore(a.path, b.path);
        });
        ports.erase(std::unique(ports.begin(), ports.end(),
                                [](const PresentPort& a, const PresentPort& b) {
                                    return a.path == b.path;
                                }),
                    ports.end());
        return ports;
    } catch (...) {
        return {};
    }
}
