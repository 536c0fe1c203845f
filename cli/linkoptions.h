#pragma once

#include "link/link.h"
#include "link/settingtable.h"

#include <cstdint>
#include <string>

// How to reach the controller: the device, the line rate, the link's timing
// and the diagnostics log, as the tool's options set them. The defaults are
// those of the desktop tool on its first start.
struct LinkOptions {
    std::string port = settings::kPort;
    uint32_t baudRate = settings::kBaudRate.defaultValue;
    int retries = CLink::kDefaultRetries;
    int retryDelayMs = CLink::kDefaultRetryDelayMs;
    int writeDelayMs = CLink::kDefaultWriteDelayMs;
    int resetDelayMs = CLink::kDefaultResetDelayMs;
    std::string logPath; // empty: nothing is logged
    int logLevel = settings::kLogLevel.defaultValue;
};
