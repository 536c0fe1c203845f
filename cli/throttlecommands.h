#pragma once

#include "commandarguments.h"
#include "commandcontext.h"

// `throttle`: the sensor type (EEPROM 22), then the table address and the
// 256 table entries, and the curve they make. Writes throttleformat.h's
// text or JSON.
void RunThrottle(const ThrottleArguments& arguments, const CommandContext& context);

// `throttle-write CURVE [--sensor TYPE]`: with --sensor, first checks that
// the option byte lets the type change (CCliError, usage, before any
// write); then writes the curve's 256 words and, with --sensor, the type.
// Writes
//   sensor CODE NAME      with --sensor
//   curve NAME
void RunThrottleWrite(const ThrottleWriteArguments& arguments, const CommandContext& context);
