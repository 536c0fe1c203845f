// The reading back of a monitor log over any text: each line gives at most
// a sample or a problem, and the problems name their lines in order.
#include "fuzz/fuzzcheck.h"
#include "monitor/monitorlogreader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string content(reinterpret_cast<const char*>(data), size);
    const MonitorLogContent log = ParseMonitorLog(content);
    const auto lines =
        static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) + 1;
    FUZZ_CHECK(log.samples.size() + log.problems.size() <= lines);
    int previous = 0;
    for (const MonitorLogProblem& problem : log.problems) {
        FUZZ_CHECK(problem.line > previous);
        FUZZ_CHECK(static_cast<std::size_t>(problem.line) <= lines);
        FUZZ_CHECK(!problem.what.empty());
        previous = problem.line;
    }
    return 0;
}
