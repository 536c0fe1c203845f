#include "presenters/programsettings.h"

#include <charconv>
#include <limits>

namespace {

// A field is read into a buffer of this many characters and its end.
constexpr std::size_t kReadLength = 31;

constexpr char kNotInteger[] = "Please enter an integer.";
constexpr char kNotPositive[] = "Please enter a positive integer.";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

struct Check {
    ProgramField field;
    FieldKind kind;
    SettingRange<int> range;
};

// The order in which the dialog checks its fields.
constexpr std::array<Check, kProgramFieldCount> kChecks = {{
    {ProgramField::NumRetries, FieldKind::Integer, settings::kRetries},
    {ProgramField::RetryDelay, FieldKind::Unsigned, settings::kRetryDelayMs},
    {ProgramField::WriteDelay, FieldKind::Unsigned, settings::kWriteDelayMs},
    {ProgramField::LogLevel, FieldKind::Integer, settings::kLogLevel},
    {ProgramField::ResetDelay, FieldKind::Unsigned, settings::kResetDelayMs},
}};

int& Slot(ProgramSettings& values, ProgramField field)
{
    switch (field) {
    case ProgramField::LogLevel: return values.logLevel;
    case ProgramField::WriteDelay: return values.writeDelay;
    case ProgramField::NumRetries: return values.numRetries;
    case ProgramField::RetryDelay: return values.retryDelay;
    case ProgramField::ResetDelay: break;
    }
    return values.resetDelay;
}

} // namespace

std::optional<int64_t> ReadFieldNumber(std::string_view text, FieldKind kind)
{
    text = text.substr(0, kReadLength);
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;

    const bool startsWithZero = text.front() == '0';
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (negative && kind == FieldKind::Unsigned)
        return std::nullopt;
    // Digits only from here: from_chars would take a second sign.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;

    const uint64_t limit =
        kind == FieldKind::Unsigned
            ? std::numeric_limits<uint32_t>::max()
            : static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    if (magnitude == 0 && !startsWithZero)
        return std::nullopt;
    const auto value = static_cast<int64_t>(magnitude);
    return negative ? -value : value;
}

std::string RangeMessage(int64_t min, int64_t max)
{
    return "Please enter an integer between " + std::to_string(min) + " and " +
           std::to_string(max) + ".";
}

ProgramFieldsReading ReadProgramFields(const std::array<std::string, kProgramFieldCount>& texts)
{
    ProgramSettings values;
    for (const Check& check : kChecks) {
        const std::string& text = texts[static_cast<std::size_t>(check.field)];
        const std::optional<int64_t> number = ReadFieldNumber(text, check.kind);
        if (!number) {
            const char* message = check.kind == FieldKind::Integer ? kNotInteger : kNotPositive;
            return {std::nullopt, FieldRefusal{check.field, message}};
        }
        const SettingRange<int>& range = check.range;
        if (*number < range.min || *number > range.max)
            return {std::nullopt, FieldRefusal{check.field, RangeMessage(range.min, range.max)}};
        Slot(values, check.field) = static_cast<int>(*number);
    }
    return {values, std::nullopt};
}

std::array<std::string, kProgramFieldCount> ProgramFieldTexts(const ProgramSettings& values)
{
    std::array<std::string, kProgramFieldCount> texts;
    ProgramSettings copy = values;
    for (std::size_t i = 0; i < kProgramFieldCount; ++i)
        texts[i] = std::to_string(Slot(copy, static_cast<ProgramField>(i)));
    return texts;
}
