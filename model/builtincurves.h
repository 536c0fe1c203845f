#pragma once

#include "model/throttlecurve.h"

#include <array>

// The four response curves the tool offers. Each is non-decreasing, starts
// at 0 and ends with 255, 255.
extern const ThrottleCurve::Table kLinearTable;
extern const ThrottleCurve::Table kSCurveTable;
extern const ThrottleCurve::Table kProgressiveTable;
extern const ThrottleCurve::Table kInductiveTable;

// The four built-in curves, in the order of the page's buttons: the
// internal name, which the parameter-set file and the command line write
// and the command line takes in any case; the page's button label, which the
// command line takes too; the table.
// The name of the curve that is none of these: whatever other table the
// controller holds.
inline constexpr char kCustomCurveName[] = "Custom";

struct BuiltInCurve {
    const char* name;
    const char* label;
    const ThrottleCurve::Table& table;
};

const std::array<BuiltInCurve, 4>& BuiltInCurves();
