/*
 * Converts between what a controller stores and the slider positions and texts shown for it. The
 * conversions branch on IsThreshold: a threshold goes through the voltage functions with the model
 * row, a byte parameter uses its number directly. Clamp and DefaultPosition build on Maximum, and
 * RangeText on LabelText.
 */
#include "model/parameter.h"

#include "model/numbertext.h"

#include <algorithm>

int Parameter::Maximum(const ModelInfo& model) const
{
    return IsThreshold() ? Span(*m_threshold, model) : m_maximum;
}

int Parameter::DefaultPosition(const ModelInfo& model) const
{
    // kAtMaximum is -1, which is no slider position, so it can mark a default that follows the
    // model row.
    return m_defaultPosition == kAtMaximum ? Maximum(model) : m_defaultPosition;
}

uint16_t Parameter::Clamp(uint16_t position, const ModelInfo& model) const
{
    return static_cast<uint16_t>(std::min<int>(position, Maximum(model)));
}

uint16_t Parameter::Position(uint16_t stored, const ModelInfo& model) const
{
    return IsThreshold() ? ThresholdPosition(*m_threshold, stored, model) : stored;
}

uint16_t Parameter::Stored(uint16_t position, const ModelInfo& model) const
{
    // A byte parameter's cell takes the position's low byte.
    return IsThreshold() ? ThresholdStored(*m_threshold, position, model)
                         : static_cast<uint16_t>(position & 0xFF);
}

std::string Parameter::LabelText(uint16_t position, const ModelInfo& model) const
{
    if (!IsThreshold())
        return std::to_string(position);
    return FixedText(ThresholdVolts(*m_threshold, position, model), 1);
}

std::string Parameter::RangeText(const ModelInfo& model) const
{
    std::string text =
        LabelText(0, model) + "-" + LabelText(static_cast<uint16_t>(Maximum(model)), model);
    if (*m_unit != '\0')
        text += std::string(" ") + m_unit;
    return text;
}
