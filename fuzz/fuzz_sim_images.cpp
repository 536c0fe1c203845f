// The simulator's memory-image loader over any text: it refuses with a
// reason and leaves the images as they were, or it takes images that,
// written out again and read back, are the same.
#include "fuzz/fuzzcheck.h"
#include "sim/imagefile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const sim::MemoryImages before = sim::MemoryImages::Factory();
    sim::MemoryImages images = before;
    std::string error;
    if (!sim::ImageFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &images,
                               &error)) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(images.eeprom == before.eeprom && images.ram == before.ram &&
                   images.flash == before.flash);
        return 0;
    }
    sim::MemoryImages again = sim::MemoryImages::Factory();
    FUZZ_CHECK(sim::ImageFile::Parse(sim::ImageFile::ToText(images), &again, &error));
    FUZZ_CHECK(again.eeprom == images.eeprom && again.ram == images.ram &&
               again.flash == images.flash);
    return 0;
}
