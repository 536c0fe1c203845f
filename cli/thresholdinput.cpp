/*
 * Converts between a threshold's slider positions and the tenths of a volt shown for them,
 * deriving the range ends from the same conversion so that limits and shown values agree.
 */
#include "thresholdinput.h"

#include "parsenumber.h"

#include <cmath>

int ShownTenths(Threshold threshold, uint16_t position, const ModelInfo& model)
{
    return Tenths(ThresholdVolts(threshold, position, model));
}

int LowestTenths(Threshold threshold, const ModelInfo& model)
{
    return ShownTenths(threshold, 0, model);
}

int HighestTenths(Threshold threshold, const ModelInfo& model)
{
    return ShownTenths(threshold, static_cast<uint16_t>(Span(threshold, model)), model);
}

std::string RangeText(Threshold threshold, const ModelInfo& model)
{
    return TenthsText(LowestTenths(threshold, model)) + "-" +
           TenthsText(HighestTenths(threshold, model));
}

std::optional<uint16_t> PositionForTenths(Threshold threshold, int tenths, const ModelInfo& model)
{
    if (tenths < LowestTenths(threshold, model) || tenths > HighestTenths(threshold, model))
        return std::nullopt;
    const double volts = tenths / 10.0;
    const int span = Span(threshold, model);
    // With a minimum of 16.0 V, 245 tenths gives 8.5 / (35/341) = 82.8, so the guess is 83 and
    // positions 82 to 84 are tried, as far as they lie within the span.
    const long guess = std::lround((volts - MinimumVolts(threshold, model)) / kVoltsPerCount);
    std::optional<uint16_t> nearest;
    double nearestDistance = 0;
    for (long p = guess - 1; p <= guess + 1; ++p) {
        if (p < 0 || p > span)
            continue;
        const auto position = static_cast<uint16_t>(p);
        if (ShownTenths(threshold, position, model) == tenths)
            return position;
        // No exact match so far, so the closest position is remembered; on a tie the lower one
        // stays.
        const double distance = std::fabs(ThresholdVolts(threshold, position, model) - volts);
        if (!nearest || distance < nearestDistance) {
            nearest = position;
            nearestDistance = distance;
        }
    }
    return nearest;
}
