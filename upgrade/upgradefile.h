#pragma once

#include "upgrade/flashword.h"

#include <string>
#include <string_view>
#include <vector>

class CLog;
class ProgressSink;

struct UpgradeFileCheck {
    bool passed = false;
    // The words the writing pass writes, in the file's order; empty when
    // the check failed, so nothing unchecked can reach the controller.
    std::vector<FlashWord> words;
    // The failing message as logged, and the line of the file it is about
    // (counting line feeds, so a line split into several reads keeps its
    // number); 0 for a failure that belongs to no line.
    std::string failure;
    int failedLine = 0;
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
