#include "parameter.h"

#include <algorithm>
#include <charconv>

int Parameter::Maximum(const ModelInfo& model) const
{
    return IsThreshold() ? Span(*m_threshold, model) : m_maximum;
}

int Parameter::DefaultPosition(const ModelInfo& model) const
{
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
    // Volts show one decimal with a point whatever the user's locale, as
    // "%.1f" gives in the C locale; a window toolkit switches the C library
    // to the user's locale, where a German desktop would show "17,0".
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, ThresholdVolts(*m_threshold, position, model),
                      std::chars_format::fixed, 1);
    return std::string(text, result.ptr);
}
