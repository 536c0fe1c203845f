/*
 * Matches curve names regardless of case by lowering both sides before comparing.
 */
#include "cli/curvename.h"

#include "model/builtincurves.h"

#include <cctype>

namespace {

std::string Lower(std::string_view text)
{
    std::string lower;
    // std::tolower is undefined for negative values other than EOF, so the char goes through
    // unsigned char first.
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

std::optional<std::string> WritableCurveName(std::string_view text)
{
    const std::string lower = Lower(text);
    // Whichever of the two matched, the name is returned in its table spelling: "s-curve" gives
    // "SCurve".
    for (const BuiltInCurve& curve : BuiltInCurves())
        if (lower == Lower(curve.name) || lower == Lower(curve.label))
            return std::string(curve.name);
    return std::nullopt;
}

bool IsCustomCurveName(std::string_view text)
{
    return Lower(text) == Lower(kCustomCurveName);
}

std::string WritableCurveChoices()
{
    std::string text;
    for (const BuiltInCurve& curve : BuiltInCurves())
        text += (text.empty() ? "" : ", ") + std::string(curve.name);
    return text;
}
