#include "presenters/memoryviewer.h"

#include "link/link.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr char kRead[] = "&Read";
constexpr char kWrite[] = "&Write";
constexpr char kAddressHigh[] = "Address High";
constexpr char kDataLow[] = "Data Low";
constexpr char kDataHigh[] = "Data High";

// In the order of the mode values. The fields: address low, address high,
// data low, data high.
constexpr std::array<ViewerLayout, 5> kLayouts = {{
    // Read Flash
    {.enabled = {true, true, false, false},
     .reset = {false, false, true, true},
     .labels = {kAddressHigh, kDataLow, kDataHigh},
     .button = kRead},
    // Write Flash
    {.enabled = {true, true, true, true},
     .reset = {false, false, true, true},
     .labels = {kAddressHigh, kDataLow, kDataHigh},
     .button = kWrite},
    // Read Eeprom: the third field keeps what it shows.
    {.enabled = {true, false, false, false},
     .reset = {false, true, false, true},
     .labels = {"", kDataLow, ""},
     .button = kRead},
    // Write Eeprom
    {.enabled = {true, false, true, false},
     .reset = {false, true, true, true},
     .labels = {"", kDataLow, ""},
     .button = kWrite},
    // Read Ram: the three bytes read go to the second to fourth fields.
    {.enabled = {true, false, false, false},
     .reset = {false, true, true, true},
     .labels = {"Data 1", "Data 2", "Data 3"},
     .button = kRead},
}};

constexpr std::array<const char*, 5> kCaptions = {"Read Flash", "Write Flash", "Read Eeprom",
                                                  "Write Eeprom", "Read Ram"};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The leading digits of the base read as a number, or nothing once it
// reaches 256: a long run of digits must not wrap around to a small value.
// No digits at all read as 0, as the C library reads them.
std::optional<uint8_t> LeadingValue(std::string_view digits, int base)
{
    unsigned value = 0;
    for (char c : digits) {
        const int digit = DigitValue(c);
        if (digit < 0 || digit >= base)
            break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (value > 255)
            return std::nullopt;
    }
    return static_cast<uint8_t>(value);
}

__attribute__((format(printf, 1, 2))) std::string Formatted(const char* format, ...)
{
    char buffer[96];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

} // namespace

const char* ModeCaption(ViewerMode mode)
{
    return kCaptions[static_cast<std::size_t>(mode)];
}

const ViewerLayout& LayoutOf(ViewerMode mode)
{
    return kLayouts[static_cast<std::size_t>(mode)];
}

std::optional<uint8_t> ParseByteText(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && IsBlank(text[first]))
        ++first;
    while (end > first && IsBlank(text[end - 1]))
        --end;
    std::string copy;
    for (char c : text.substr(first, end - first))
        copy += Lower(c);

    if (copy.size() > 1 && copy[0] == 'x')
        copy.insert(0, "0");
    // An "x" is allowed in the third place, where it ends the number at once
    // ("0xx5" reads as 0), but from the fourth on it makes the text decimal,
    // and so invalid.
    if (copy.size() > 2 && copy.starts_with("0x") && copy.find('x', 3) == std::string::npos) {
        if (copy.find_first_not_of("x0123456789abcdef") != std::string::npos)
            return std::nullopt;
        return LeadingValue(std::string_view(copy).substr(2), 16);
    }
    if (copy.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return LeadingValue(copy, 10);
}

std::string ByteFieldText(uint8_t value)
{
    return Formatted("0x%02X", value);
}

std::string FlashStatus(uint8_t addressHigh, uint8_t addressLow, uint16_t word)
{
    const int address = addressHigh * 256 + addressLow;
    return Formatted("Flash address 0x%02X%02X (%d) = 0x%04X (%d)", addressHigh, addressLow,
                     address, word, word);
}

std::string EepromStatus(uint8_t address, uint8_t value)
{
    return Formatted("Eeprom address 0x%02X (%d) = 0x%02X (%d)", address, address, value, value);
}

std::string RamStatus(uint8_t address, const std::array<uint8_t, 3>& bytes)
{
    // The upper end is not taken modulo 256: 0xFE reports 0xFE - 0x100.
    const int last = address + 2;
    return Formatted("Ram address 0x%02X - 0x%02X (%d - %d) = 0x%02X 0x%02X 0x%02X", address, last,
                     address, last, bytes[0], bytes[1], bytes[2]);
}

ViewerOutcome RunViewerOperation(CLink& link, ViewerMode mode, const ViewerBytes& bytes)
{
    const uint8_t addressLow = bytes[kAddressLowField];
    const uint8_t addressHigh = bytes[kAddressHighField];
    const auto flashAddress = static_cast<uint16_t>(addressHigh * 256 + addressLow);
    ViewerOutcome outcome;
    switch (mode) {
    case ViewerMode::ReadFlash: {
        uint16_t word = 0;
        link.GetFlash(flashAddress, word);
        outcome.fields[kDataLowField] = static_cast<uint8_t>(word & 0xFF);
        outcome.fields[kDataHighField] = static_cast<uint8_t>(word >> 8);
        outcome.status = FlashStatus(addressHigh, addressLow, word);
        break;
    }
    case ViewerMode::ReadEeprom: {
        uint8_t value = 0;
        link.GetEeprom(addressLow, value);
        outcome.fields[kDataLowField] = value;
        outcome.status = EepromStatus(addressLow, value);
        break;
    }
    case ViewerMode::ReadRam: {
        std::array<uint8_t, 3> ram{};
        link.GetRam(addressLow, ram.data());
        for (std::size_t i = 0; i < ram.size(); ++i)
            outcome.fields[kAddressHighField + i] = ram[i];
        outcome.status = RamStatus(addressLow, ram);
        break;
    }
    case ViewerMode::WriteFlash:
        link.SetFlash(flashAddress,
                      static_cast<uint16_t>(bytes[kDataHighField] * 256 + bytes[kDataLowField]));
        outcome.status = kWriteSucceeded;
        break;
    case ViewerMode::WriteEeprom:
        link.SetEeprom(addressLow, bytes[kDataLowField]);
        outcome.status = kWriteSucceeded;
        break;
    }
    return outcome;
}
