#include "log/prefixedlog.h"

#include <utility>

CPrefixedLog::CPrefixedLog(CLog& target, std::string prefix)
    : CLog(target.GetLevel()), m_target(target), m_prefix(std::move(prefix))
{
}

void CPrefixedLog::WriteLine(int level, const char* message)
{
    m_target.Log(level, "%s%s", m_prefix.c_str(), message);
}
