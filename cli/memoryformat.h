#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the get and set-memory commands print: one line per cell,
//
//   eeprom ADDR VALUE
//   ram ADDR VALUE        three lines, for ADDR, ADDR + 1 and ADDR + 2
//   flash ADDR VALUE      VALUE the whole 16-bit word
//
// all in decimal, or one JSON object:
//   {"memory":"eeprom","address":7,"value":166}
//   {"memory":"ram","address":32,"values":[10,0,0]}
enum class Memory { Eeprom, Ram, Flash };

const char* MemoryName(Memory memory);

// values: one for EEPROM and FLASH, three for RAM.
std::string MemoryText(Memory memory, uint16_t address, const std::vector<uint16_t>& values);
std::string MemoryJson(Memory memory, uint16_t address, const std::vector<uint16_t>& values);
