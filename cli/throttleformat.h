#pragma once

#include "model/throttlecurve.h"

#include <cstdint>
#include <string>

// What `throttle` prints:
//
//   sensor CODE NAME      NAME as sensorname.h spells it, "unknown" for other codes
//   curve NAME            Linear, SCurve, Progressive, Inductive or Custom
//   entry INDEX VALUE     with --table: 256 lines, INDEX 0-255
//
// or one JSON object:
//   {"sensor":{"code":255,"name":"0-5k"},"curve":"Linear","table":[0,10,...]}
// ("table" only with --table).
struct ThrottleReading {
    uint8_t sensorCode = 0;
    std::string curve;
    ThrottleCurve::Table table{}; // the 256 values read
};

std::string SensorLine(uint8_t code);
// What `throttle-write` says it wrote: "written 12 of 256 entries".
std::string WrittenEntriesLine(int entries);
std::string ThrottleText(const ThrottleReading& reading, bool withTable);
std::string ThrottleJson(const ThrottleReading& reading, bool withTable);
