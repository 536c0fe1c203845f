#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class CLog;
class ProgressSink;

// One 16-bit FLASH word that an accepted data record puts at a word address.
struct FlashWord {
    uint16_t address;
    uint16_t value;
    bool operator==(const FlashWord&) const = default;
};

struct UpgradeFileCheck {
    bool passed = false;
    // The words the writing pass writes, in the file's order; empty when
    // the check failed, so nothing unchecked can reach the controller.
    std::vector<FlashWord> words;
};

// Checks an Intel HEX upgrade file held in memory (the bytes the writing
// pass will use, read once) line by line, the way a text-mode read of at
// most 127 characters sees it, and stops at the first failing line. Each
// line is logged at level 5 before it is checked, every failure once at
// level 2, success at level 4. After every accepted line the progress sink
// gets SetPos (characters accepted so far), PumpMessages and IsCancelled;
// a cancel ends the check as if the file had ended there.
//
// Threads: the caller's thread only; the sink is called on it.
UpgradeFileCheck VerifyUpgradeFile(std::string_view content, CLog& log, ProgressSink& progress);
