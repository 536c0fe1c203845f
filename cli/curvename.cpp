/*
 * Matches a curve name typed in any case against the four writable ones and returns the spelling
 * kWritable has, or nothing.
 */
#include "curvename.h"

#include <array>
#include <cctype>

namespace {

constexpr std::array<const char*, 4> kWritable = {"Linear", "SCurve", "Progressive", "Inductive"};

std::string Lower(std::string_view text)
{
    std::string lower;
    // tolower is undefined for negative values other than EOF, so each char goes through unsigned
    // char first.
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

std::optional<std::string> WritableCurveName(std::string_view text)
{
    const std::string lower = Lower(text);
    for (const char* name : kWritable)
        if (lower == Lower(name))
            return std::string(name);
    if (lower == "s-curve")
        return std::string("SCurve");
    return std::nullopt;
}

std::string WritableCurveChoices()
{
    std::string text;
    for (const char* name : kWritable)
        text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}
