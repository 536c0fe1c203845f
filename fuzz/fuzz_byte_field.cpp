// The memory viewer's reading of a byte field over any text: a byte it
// takes is shown again as a text it reads back as the same byte, and a text
// it takes is one of the forms it promises (decimal, or hexadecimal after
// "0x" or "x", white space around it).
#include "fuzz/fuzzcheck.h"
#include "presenters/memoryviewer.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<uint8_t> value = ParseByteText(text);
    if (!value)
        return 0;
    FUZZ_CHECK(ParseByteText(ByteFieldText(*value)) == value);
    for (const char c : text)
        FUZZ_CHECK(std::isxdigit(static_cast<unsigned char>(c)) || c == 'x' || c == 'X' ||
                   std::isspace(static_cast<unsigned char>(c)));
    return 0;
}
