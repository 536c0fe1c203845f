#include "voltage.h"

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
