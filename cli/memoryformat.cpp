/*
 * Formats memory cells as text lines or as one JSON object, both built on the same memory names.
 */
#include "cli/memoryformat.h"

#include <nlohmann/json.hpp>

const char* MemoryName(Memory memory)
{
    switch (memory) {
    case Memory::Eeprom: return "eeprom";
    case Memory::Ram: return "ram";
    case Memory::Flash: return "flash";
    }
    // Reached only for a value that is no enumerator; the switch has no default, so compilers can
    // warn about a new one.
    return "?";
}

std::string MemoryText(Memory memory, uint16_t address, const std::vector<uint16_t>& values)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // RAM addresses are 8-bit: the cells after 255 are 0 and 1.
        const unsigned cell = memory == Memory::Ram ? (address + i) & 0xFF : address + i;
        text += std::string(MemoryName(memory)) + " " + std::to_string(cell) + " " +
                std::to_string(values[i]) + "\n";
    }
    return text;
}

std::string MemoryJson(Memory memory, uint16_t address, const std::vector<uint16_t>& values)
{
    // ordered_json keeps the keys in insertion order; the plain json type would sort them.
    nlohmann::ordered_json json;
    json["memory"] = MemoryName(memory);
    json["address"] = address;
    if (memory == Memory::Ram)
        json["values"] = values;
    else
        json["value"] = values.at(0);
    return json.dump() + "\n";
}
