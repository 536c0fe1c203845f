#pragma once

#include <string>
#include <string_view>

// Where the kernel's device tree is read (/sys on a running system): the
// system's console lines and a USB adapter's place on the bus are learned
// there.
//
// Threads: any; a CTestSysfsRoot is made before, and ends after, every
// thread that reads.
std::string SysfsPath(std::string_view relative);

// For a test, a tree of its own in place of /sys while this lives: nothing
// the shipped programs read from their environment or command line can
// move the root, so a console cannot be made to look like a free line.
class CTestSysfsRoot {
public:
    explicit CTestSysfsRoot(const std::string& root);
    ~CTestSysfsRoot();
    CTestSysfsRoot(const CTestSysfsRoot&) = delete;
    CTestSysfsRoot& operator=(const CTestSysfsRoot&) = delete;

private:
    std::string m_before;
};
