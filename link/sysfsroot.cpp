/*
 * Keeps one process-wide root directory behind a lock, which SysfsPath puts before a relative name
 * and CTestSysfsRoot swaps for its lifetime.
 */
#include "link/sysfsroot.h"

#include <mutex>

namespace {

std::mutex g_rootLock; //!< guards g_root
std::string g_root = "/sys";

std::string Root()
{
    std::lock_guard<std::mutex> guard(g_rootLock);
    return g_root;
}

std::string Exchange(const std::string& root)
{
    std::lock_guard<std::mutex> guard(g_rootLock);
    std::string before = g_root;
    g_root = root;
    return before;
}

} // namespace

std::string SysfsPath(std::string_view relative)
{
    return Root() + "/" + std::string(relative);
}

CTestSysfsRoot::CTestSysfsRoot(const std::string& root) : m_before(Exchange(root)) {}

// Overrides that overlap must end in reverse order, or a stale root is put back.
CTestSysfsRoot::~CTestSysfsRoot()
{
    Exchange(m_before);
}
