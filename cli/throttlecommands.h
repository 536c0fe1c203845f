#pragma once

#include "commandcontext.h"

#include <string>

// `throttle`: the sensor type (EEPROM 22), then the table address and the
// 256 table entries, and the curve they make. Returns throttleformat.h's
// text or JSON.
std::string RunThrottle(const CommandContext& context);

// `throttle-write CURVE [--sensor TYPE]`: with --sensor, first checks that
// the option byte lets the type change (CCliError, usage, before any
// write); then writes the curve's 256 words and, with --sensor, the type.
// Returns
//   sensor CODE NAME      with --sensor
//   curve NAME
std::string RunThrottleWrite(const CommandContext& context);
