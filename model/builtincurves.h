#pragma once

#include "throttlecurve.h"

// The four response curves the tool offers. Each is non-decreasing, starts
// at 0 and ends with 255, 255.
extern const ThrottleCurve::Table kLinearTable;
extern const ThrottleCurve::Table kSCurveTable;
extern const ThrottleCurve::Table kProgressiveTable;
extern const ThrottleCurve::Table kInductiveTable;
