#pragma once

#include "sim/memoryimages.h"

#include <string>
#include <string_view>

namespace sim {

// The memory images as a JSON file that a person can read and edit:
//
//   {
//     "format": "dynaskop-sim images",
//     "version": 1,
//     "eeprom": { "0x00": 0, "0x01": 16, ..., "0xFF": 255 },
//     "ram":    { "0x00": 0, ..., "0xFF": 0 },
//     "flash":  { "0x0002": 10755, "0x1000": 13312, ... }
//   }
//
// Every cell is one member named by its address in hexadecimal, so a cell
// is found and changed by its address. Saving writes all 256 EEPROM and RAM
// cells and those FLASH words that are not erased (0x3FFF). On loading,
// values may be numbers or strings ("0x2A03", "93"); cells left out are
// erased (EEPROM 0xFF, RAM 0, FLASH 0x3FFF), so a file may list just the
// cells that matter.
class ImageFile {
public:
    static std::string ToText(const MemoryImages& images);
    static bool Save(const MemoryImages& images, const std::string& path, std::string* error);
    // On failure *images is left as it was, and the error says why.
    static bool Parse(std::string_view text, MemoryImages* images, std::string* error);
    static bool Load(const std::string& path, MemoryImages* images, std::string* error);
};

} // namespace sim
