// dynaskop-cli's reading of its command line over any words (the input cut
// at NUL bytes): it either asks for the version or a help text, or builds an
// invocation that names its command and ports, or refuses with one line of
// usage; nothing else escapes it. Words
// with a '/' are left out, so that no input names a device or a file
// outside the run's folder (a FIFO there would stall the run).
#include "cli/clierror.h"
#include "cli/helptext.h"
#include "cli/invocation.h"
#include "fuzz/fuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\0')
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    for (const std::string& arg : args)
        if (arg.find('/') != std::string::npos)
            return 0;
    try {
        const Invocation invocation = ParseInvocation(args);
        if (invocation.version) {
            FUZZ_CHECK(!invocation.help && invocation.command == nullptr);
            return 0;
        }
        if (invocation.help) {
            const std::string text =
                invocation.command ? CommandHelp(*invocation.command) : ToolHelp();
            FUZZ_CHECK(!text.empty());
            return 0;
        }
        FUZZ_CHECK(invocation.command != nullptr);
        FUZZ_CHECK(!invocation.ports.empty());
        FUZZ_CHECK(invocation.link.port == invocation.ports.front());
    } catch (const CCliError& e) {
        FUZZ_CHECK(e.Code() == ExitCode::Usage);
        FUZZ_CHECK(std::string(e.what()).find('\n') == std::string::npos);
    }
    return 0;
}
