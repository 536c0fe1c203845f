// The Program Settings dialog's reading of its fields over any texts (the
// input cut into five at NUL bytes): a number a field takes is written back
// the way the dialog shows it and read as the same number; the five fields
// are either taken, each within its range, or one is refused with its
// message.
#include "fuzz/fuzzcheck.h"
#include "presenters/programsettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::array<std::string, kProgramFieldCount> texts;
    std::size_t field = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\0') {
            if (++field == texts.size())
                break;
        } else {
            texts[field].push_back(static_cast<char>(data[i]));
        }
    }
    for (const FieldKind kind : {FieldKind::Integer, FieldKind::Unsigned}) {
        const std::optional<int64_t> number = ReadFieldNumber(texts[0], kind);
        if (number) {
            FUZZ_CHECK(kind == FieldKind::Integer || *number >= 0);
            FUZZ_CHECK(ReadFieldNumber(std::to_string(*number), kind) == number);
        }
    }
    const ProgramFieldsReading reading = ReadProgramFields(texts);
    FUZZ_CHECK(reading.values.has_value() != reading.refusal.has_value());
    if (reading.refusal)
        FUZZ_CHECK(!reading.refusal->message.empty());
    else
        FUZZ_CHECK(ReadProgramFields(ProgramFieldTexts(*reading.values)).values == reading.values);
    return 0;
}
