#pragma once

#include "model/parameterset.h"

#include <string>
#include <vector>

// One setting on which a controller and a file disagree, each side as the
// pages show it: "17.0 Volts", "80 %", "on", "0 - 5k\u03a9", "Linear".
struct Difference {
    std::string what; // the page's label: "Under Voltage", "Plug Brake", ...
    std::string controller;
    std::string file;

    bool operator==(const Difference&) const = default;
};

// What the settings look like to a person: the value label and its unit,
// each side with its own model row.
std::string ShownValue(const ParameterSet& set, ParameterId id);
std::string SensorTypeText(uint8_t code);
std::string SwitchText(bool on);

// The settings that differ, in the order the Control Panel lists them, then
// the sensor type and the throttle table. Parameters are compared by their
// stored values, which stand for the same volts in every model row; the
// switches by the two bits the page shows; the table only when both sides
// hold one. The models are not compared here: a set is not written to
// change them (see PlanRestore).
std::vector<Difference> CompareParameterSets(const ParameterSet& controller,
                                             const ParameterSet& file);

// The label the differences and the restore report use for the table.
inline constexpr const char* kThrottleTableLabel = "Throttle Table";
inline constexpr const char* kSensorTypeLabel = "Throttle Sensor Type";
