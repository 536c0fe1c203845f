#pragma once

#include "link/settingtable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The link's timing and the log's level as the Program Settings dialog edits
// them, and how the dialog reads its five fields.
struct ProgramSettings {
    int logLevel = settings::kLogLevel.defaultValue;
    int writeDelay = settings::kWriteDelayMs.defaultValue;
    int numRetries = settings::kRetries.defaultValue;
    int retryDelay = settings::kRetryDelayMs.defaultValue;
    int resetDelay = settings::kResetDelayMs.defaultValue;

    bool operator==(const ProgramSettings&) const = default;
};

// The dialog's fields, in their order on the dialog.
enum class ProgramField { LogLevel, WriteDelay, NumRetries, RetryDelay, ResetDelay };
inline constexpr std::size_t kProgramFieldCount = 5;

// A number as a settings field gives it: at most the first 31 characters
// are read; blanks and tabs around the number are ignored; the rest must be
// a decimal number that fits the kind (an unsigned field takes no minus
// sign); a text that converts to 0 counts only when it starts with the
// digit 0 (so "0" and "00" do, "+0" does not).
enum class FieldKind { Integer, Unsigned };
std::optional<int64_t> ReadFieldNumber(std::string_view text, FieldKind kind);

// What the dialog says of a field it refuses, and which field that is.
struct FieldRefusal {
    ProgramField field;
    std::string message;
};

// Reads the five texts (indexed by ProgramField) in the order the dialog
// checks them: retries, retry delay, write delay, level, reset delay. The
// first field that fails gives its refusal; otherwise the values.
//   retries and level, not a number:  "Please enter an integer."
//   a delay, not a number or negative: "Please enter a positive integer."
//   outside its range: "Please enter an integer between MIN and MAX."
// The ranges are those of the settings table (link/settingtable.h).
struct ProgramFieldsReading {
    std::optional<ProgramSettings> values;
    std::optional<FieldRefusal> refusal;
};
ProgramFieldsReading ReadProgramFields(const std::array<std::string, kProgramFieldCount>& texts);

// The texts the dialog opens with.
std::array<std::string, kProgramFieldCount> ProgramFieldTexts(const ProgramSettings& values);

// "Please enter an integer between MIN and MAX."
std::string RangeMessage(int64_t min, int64_t max);
