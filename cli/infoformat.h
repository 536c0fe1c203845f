#pragma once

#include "model/controlpanelsnapshot.h"

#include <string>

// The text and JSON forms of what `info` and `set` print. Text is one item a
// line, the key first and the fields after it separated by single spaces,
// so that `awk '$1 == "under-voltage" { print $3 }'` takes out one value:
//
//   model CODE NAME
//   PARAMETER STORED SHOWN [UNIT]     six lines, UNIT "%" or "Volts" or none
//   switch-byte VALUE
//   high-pedal-disable on|off
//   plug-brake on|off
//   high-pedal-disable-changeable yes|no
//
// Every line ends with a line feed.

std::string ParameterLine(const Parameter& parameter, uint16_t stored, uint16_t position,
                          const ModelInfo& model);
std::string SwitchLine(const char* name, bool on);

std::string InfoText(const ControlPanelSnapshot& snapshot);
// One JSON object on one line, keys in the text's order:
// {"model":{"code":0,"name":"ZL-100"},"max-current":{"stored":80,"shown":80,"unit":"%"},...,
//  "switch-byte":2,"high-pedal-disable":false,"plug-brake":true,
//  "high-pedal-disable-changeable":true}
std::string InfoJson(const ControlPanelSnapshot& snapshot);
