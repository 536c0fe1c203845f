#pragma once

#include "log/log.h"

#include <string>

// A view of another log whose lines start with a fixed prefix: when several
// controllers are worked on at once, each link writes through one of these
// into the one shared file, so every line names its port and no two links
// ever rotate or reopen each other's file.
//
// It takes the target's level when it is made (set the level first); the
// target filters every line again by its own. Thread safety as the
// target's: Log from any thread.
class CPrefixedLog : public CLog {
public:
    CPrefixedLog(CLog& target, std::string prefix);

protected:
    void WriteLine(int level, const char* message) override;

private:
    CLog& m_target;
    std::string m_prefix;
};
