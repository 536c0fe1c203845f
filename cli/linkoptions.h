#pragma once

#include "link/lineform.h"
#include "link/link.h"
#include "link/settingtable.h"

#include <cstdint>
#include <string>

// How to reach the controller: the device, the line, the link's timing and
// the diagnostics log, as the tool's options set them. The defaults are
// those of the desktop tool on its first start.
struct LinkOptions {
    std::string port = settings::kPort;
    uint32_t baudRate = settings::kBaudRate.defaultValue;
    // The frame (8N1) and the handshake (none) with the default rate; the
    // rate itself is baudRate.
    LineSettings line;
    int retries = CLink::kDefaultRetries;
    int retryDelayMs = CLink::kDefaultRetryDelayMs;
    int writeDelayMs = CLink::kDefaultWriteDelayMs;
    int resetDelayMs = CLink::kDefaultResetDelayMs;
    std::string logPath; // empty: nothing is logged
    int logLevel = settings::kLogLevel.defaultValue;

    // The line to open the port with.
    LineSettings Line() const
    {
        LineSettings settings = line;
        settings.baudRate = baudRate;
        return settings;
    }
};
