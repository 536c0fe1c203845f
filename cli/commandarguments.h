#pragma once

#include "model/parameterset.h"
#include "monitor/poll.h"
#include "setrequest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// What each command takes beyond the link options, as read from its
// arguments and its own options. Each command owns one of these.

// info
struct InfoArguments {
    bool json = false;
};

// get-eeprom, get-ram, get-flash, set-eeprom, set-flash
struct MemoryArguments {
    bool json = false;
    uint16_t address = 0;
    uint16_t value = 0; // set-eeprom, set-flash
};

// set NAME VALUE
struct SetArguments {
    SetRequest request;
};

// throttle
struct ThrottleArguments {
    bool json = false;
    bool table = false;
};

// throttle-write CURVE [--sensor TYPE]
struct ThrottleWriteArguments {
    std::string curve; // a built-in curve's name
    std::optional<uint8_t> sensor;
};

// export-errors FILE
struct ExportArguments {
    std::string file;
};

// reset
struct NoArguments {};

// monitor [GAUGE]... [--interval MS] [--count N] [--log FILE]
struct MonitorArguments {
    bool json = false;
    GaugeSet gauges; // every gauge when none is named
    uint32_t intervalMs = 1000;
    std::optional<uint64_t> count; // polls, then done; without it until interrupted
    std::string logFile;           // the monitor log; empty: none
};

// ports
struct PortsArguments {
    bool json = false;
};

// backup FILE
struct BackupArguments {
    std::string file;
};

// diff FILE [--no-table] [--json]; the file is read and checked before any
// port is opened.
struct DiffArguments {
    std::string file;
    ParameterSet set;
    bool noTable = false;
    bool json = false;
};

// restore FILE [--dry-run] [--no-table] [--force-model]
struct RestoreArguments {
    std::string file;
    ParameterSet set;
    bool noTable = false;
    bool dryRun = false;
    bool forceModel = false;
};

// upgrade FILE [--no-backup]; the file is read once and checked before any
// port is opened, and every controller gets these same bytes.
struct UpgradeArguments {
    std::string file;
    std::string content;
    bool noBackup = false;
};

// check-hex FILE
struct CheckHexArguments {
    std::string file;
};

using CommandArguments =
    std::variant<NoArguments, InfoArguments, MemoryArguments, SetArguments, ThrottleArguments,
                 ThrottleWriteArguments, ExportArguments, MonitorArguments, PortsArguments,
                 BackupArguments, DiffArguments, RestoreArguments, UpgradeArguments,
                 CheckHexArguments>;
