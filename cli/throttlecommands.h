#pragma once

#include "cli/commandcontext.h"
#include "cli/commanddescriptor.h"

#include <cstdint>
#include <optional>
#include <string>

// throttle [--table] [--json]
struct ThrottleArguments {
    bool json = false;
    bool table = false;
};

// throttle-write CURVE [--sensor TYPE]
struct ThrottleWriteArguments {
    std::string curve; // a built-in curve's name
    std::optional<uint8_t> sensor;
};

const CommandDescriptor& ThrottleCommand();
const CommandDescriptor& ThrottleWriteCommand();

// `throttle`: the sensor type (EEPROM 22), then the table address and the
// 256 table entries, and the curve they make. Writes throttleformat.h's
// text or JSON.
void RunThrottle(const ThrottleArguments& arguments, const CommandContext& context);

// `throttle-write CURVE [--sensor TYPE]`: with --sensor, first checks that
// the option byte lets the type change (CCliError, usage, before any
// write); then reads the table, writes the curve's words where they differ
// and, with --sensor, the type. Writes
//   sensor CODE NAME      with --sensor
//   curve NAME
//   written COUNT of 256 entries
void RunThrottleWrite(const ThrottleWriteArguments& arguments, const CommandContext& context);
