#pragma once

#include "sim/simfaults.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// What the dynaskop-sim program was asked to do.
struct CommandLine {
    struct Cell {
        uint16_t address;
        uint16_t value;
    };

    std::string linkPath;  // keep a symlink to the slave here
    std::string loadPath;  // images to start from
    std::string savePath;  // images written at exit
    std::string tracePath; // trace lines appended here
    bool frozen = false;
    bool exitOnEof = false; // end when stdin reaches end of file
    SimFaults faults;
    // Cells set after loading, in the order given.
    std::vector<Cell> eeprom;
    std::vector<Cell> ram;
    std::vector<Cell> flash;
};

// Parses the arguments after the program name. On failure returns false
// with a one-line reason.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error);

// The text of --help, and how the program is called.
const char* UsageText();
extern const char* const kSynopsis;

} // namespace sim
