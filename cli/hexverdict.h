#pragma once

#include <string>

// What the upgrade's check says of a file, read once and checked as the
// upgrade checks it, without touching a controller.
struct HexFileVerdict {
    bool readable = false;
    bool passed = false;
    // "verified: 80 words, FLASH 0x0100-0x014f", or why not:
    // "line 7: ERROR - bad checksum '0x3f'", "Cannot read 'x.hex': ...".
    std::string text;
    std::string content; // the bytes checked
};

HexFileVerdict CheckHexFile(const std::string& path);
