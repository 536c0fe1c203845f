// The parameter-set file reader over any text: it refuses with one line
// naming the field, or it takes a set that, written out again and read
// back, is the same set (so a file the tool writes is one it takes).
#include "fuzz/fuzzcheck.h"
#include "model/parametersetfile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kParameterSetMaxBytes)
        return 0;
    const ParameterSetParse parse =
        ParameterSetFromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parse.set) {
        FUZZ_CHECK(!parse.error.empty());
        FUZZ_CHECK(parse.error.find('\n') == std::string::npos);
        return 0;
    }
    const ParameterSetParse again = ParameterSetFromJson(ParameterSetToJson(*parse.set));
    FUZZ_CHECK(again.set.has_value());
    FUZZ_CHECK(*again.set == *parse.set);
    return 0;
}
