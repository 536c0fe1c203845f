#pragma once

#include <optional>
#include <string>
#include <string_view>

// The curves throttle-write may write: the four built-in ones, by their
// internal names in any case ("S-Curve", as the page shows it, is taken for
// "SCurve"). "Custom" is not among them: it is whatever the controller last
// held, and the tool never writes it.
std::optional<std::string> WritableCurveName(std::string_view text);

// Whether text names the Custom curve (in any case).
bool IsCustomCurveName(std::string_view text);

// "Linear, SCurve, Progressive, Inductive"
std::string WritableCurveChoices();
