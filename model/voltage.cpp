#include "model/voltage.h"

#include "model/modeltable.h"
#include "model/numbertext.h"

#include <algorithm>
#include <cmath>

int MinimumCount(Threshold threshold, const ModelInfo& model)
{
    return threshold == Threshold::Under ? model.UnderVoltageMinCount()
                                         : model.OverVoltageMinCount();
}

double MinimumVolts(Threshold threshold, const ModelInfo& model)
{
    return threshold == Threshold::Under ? model.UnderVoltageMin() : model.OverVoltageMin();
}

int Span(Threshold threshold, const ModelInfo& model)
{
    return threshold == Threshold::Under ? model.UnderVoltageSpan() : model.OverVoltageSpan();
}

uint16_t ThresholdPosition(Threshold threshold, uint16_t stored, const ModelInfo& model)
{
    // Taken as a plain unsigned difference, a count just below the minimum
    // would come out near 65535 and be shown at the slider's maximum: the
    // opposite end from where the controller's value really lies.
    const int minimum = MinimumCount(threshold, model);
    if (stored < minimum)
        return 0;
    return static_cast<uint16_t>(stored - minimum);
}

uint16_t ThresholdStored(Threshold threshold, uint16_t position, const ModelInfo& model)
{
    return static_cast<uint16_t>(MinimumCount(threshold, model) + position);
}

double ThresholdVolts(Threshold threshold, uint16_t position, const ModelInfo& model)
{
    return MinimumVolts(threshold, model) + position * kVoltsPerCount;
}

int Tenths(double volts)
{
    return static_cast<int>(volts * 10 + 0.5);
}

bool ThresholdsConsistent(uint16_t underPosition, uint16_t overPosition, const ModelInfo& model)
{
    return Tenths(ThresholdVolts(Threshold::Under, underPosition, model)) <=
           Tenths(ThresholdVolts(Threshold::Over, overPosition, model));
}

bool ThresholdAgrees(Threshold threshold, uint16_t position, uint16_t otherPosition,
                     const ModelInfo& model)
{
    return threshold == Threshold::Under ? ThresholdsConsistent(position, otherPosition, model)
                                         : ThresholdsConsistent(otherPosition, position, model);
}

uint16_t NearestConsistentPosition(Threshold moved, uint16_t position, uint16_t otherPosition,
                                   int highest, const ModelInfo& model)
{
    const auto agrees = [&](int p) {
        return ThresholdAgrees(moved, static_cast<uint16_t>(p), otherPosition, model);
    };
    int p = position;
    if (moved == Threshold::Under) {
        while (p > 0 && !agrees(p))
            --p;
    } else {
        while (p < highest && !agrees(p))
            ++p;
    }
    return static_cast<uint16_t>(p);
}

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

TenthsRange WidestTenths(Threshold threshold)
{
    TenthsRange widest{LowestTenths(threshold, ModelTable().front()),
                       HighestTenths(threshold, ModelTable().front())};
    for (const ModelInfo& model : ModelTable()) {
        widest.lowest = std::min(widest.lowest, LowestTenths(threshold, model));
        widest.highest = std::max(widest.highest, HighestTenths(threshold, model));
    }
    return widest;
}

TenthsRange AllowedTenths(Threshold threshold, uint16_t otherPosition, const ModelInfo& model)
{
    std::optional<TenthsRange> range;
    for (int p = 0; p <= Span(threshold, model); ++p) {
        const auto position = static_cast<uint16_t>(p);
        if (!ThresholdAgrees(threshold, position, otherPosition, model))
            continue;
        const int shown = ShownTenths(threshold, position, model);
        if (!range)
            range = TenthsRange{shown, shown};
        range->highest = shown;
    }
    return range.value();
}

std::string TenthsText(int tenths)
{
    return FixedText(tenths / 10.0, 1);
}

std::string RangeText(Threshold threshold, const ModelInfo& model)
{
    return RangeText({LowestTenths(threshold, model), HighestTenths(threshold, model)});
}

std::string RangeText(const TenthsRange& range)
{
    return TenthsText(range.lowest) + "-" + TenthsText(range.highest);
}

std::optional<uint16_t> PositionForTenths(Threshold threshold, int tenths, const ModelInfo& model)
{
    if (tenths < LowestTenths(threshold, model) || tenths > HighestTenths(threshold, model))
        return std::nullopt;
    const double volts = tenths / 10.0;
    const int span = Span(threshold, model);
    const long guess = std::lround((volts - MinimumVolts(threshold, model)) / kVoltsPerCount);
    std::optional<uint16_t> nearest;
    double nearestDistance = 0;
    for (long p = guess - 1; p <= guess + 1; ++p) {
        if (p < 0 || p > span)
            continue;
        const auto position = static_cast<uint16_t>(p);
        if (ShownTenths(threshold, position, model) == tenths)
            return position;
        const double distance = std::fabs(ThresholdVolts(threshold, position, model) - volts);
        if (!nearest || distance < nearestDistance) {
            nearest = position;
            nearestDistance = distance;
        }
    }
    return nearest;
}
