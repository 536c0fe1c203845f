// A long fault soak of the link: the real link over a pseudo-terminal
// against the simulated controller while its replies are lost, damaged,
// padded, late or for another cell and its writes do not stick. Prints what
// the link accepted and how long its failures took; exits 1 when it
// accepted a wrong value that the packet's checksum could have caught, or
// a failure took longer than the retry settings allow.
//
//   link_soak [TRANSACTIONS] [--seed N]
#include "bench/soakrun.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool ParseCount(const char* text, long long* out)
{
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || value <= 0)
        return false;
    *out = value;
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: link_soak [TRANSACTIONS] [--seed N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    SoakRun::Settings settings;
    for (int i = 1; i < argc; ++i) {
        long long value = 0;
        if (std::strcmp(argv[i], "--seed") == 0) {
            if (i + 1 >= argc || !ParseCount(argv[i + 1], &value) || value > 0xFFFFFFFFLL)
                return Usage();
            settings.seed = static_cast<uint32_t>(value);
            ++i;
        } else if (ParseCount(argv[i], &value)) {
            settings.transactions = value;
        } else {
            return Usage();
        }
    }

    SoakRun run(settings);
    std::string error;
    if (!run.Run(&error)) {
        std::fprintf(stderr, "link_soak: %s\n", error.c_str());
        return 3;
    }
    std::fputs(run.Table().c_str(), stdout);
    return run.Passed() ? 0 : 1;
}
