/*
 * Turns a change of a parameter's value into the cell writes it needs, comparing byte by byte.
 */
#include "model/parameterwrite.h"

std::vector<CellWrite> ParameterWrites(const Parameter& parameter, std::optional<uint16_t> from,
                                       uint16_t to)
{
    std::vector<CellWrite> writes;
    const auto add = [&](uint8_t cell, int shift) {
        const auto value = static_cast<uint8_t>(to >> shift);
        // From 0x0190 to 0x0290 the low bytes agree, so only the high cell is written, with 0x02.
        if (!from || static_cast<uint8_t>(*from >> shift) != value)
            writes.push_back({cell, value});
    };
    add(parameter.Cell(), 0);
    if (parameter.IsThreshold())
        add(parameter.HighCell(), 8);
    return writes;
}
