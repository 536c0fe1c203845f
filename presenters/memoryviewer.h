#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CLink;

// The memory viewer works on single cells by address: one FLASH word, one
// EEPROM byte or three RAM bytes read, one FLASH word or EEPROM byte
// written. Its mode values are the op codes of the requests it sends.
enum class ViewerMode {
    ReadFlash = 0,
    WriteFlash = 1,
    ReadEeprom = 2,
    WriteEeprom = 3,
    ReadRam = 4
};

inline constexpr std::array<ViewerMode, 5> kViewerModes = {
    ViewerMode::ReadFlash, ViewerMode::WriteFlash, ViewerMode::ReadEeprom, ViewerMode::WriteEeprom,
    ViewerMode::ReadRam};

// The viewer's four byte fields, in the order they are parsed.
inline constexpr std::size_t kViewerFields = 4;
enum ViewerField : std::size_t {
    kAddressLowField = 0,  // EEPROM or RAM address, low byte of a FLASH address
    kAddressHighField = 1, // high byte of a FLASH address; the first RAM byte read
    kDataLowField = 2,     // the byte read or written, low byte of a FLASH word
    kDataHighField = 3,    // high byte of a FLASH word; the third RAM byte read
};
using ViewerBytes = std::array<uint8_t, kViewerFields>;

inline constexpr char kViewerTitle[] = "Memory Viewer";
inline constexpr char kAddressLowLabel[] = "Address Low";
inline constexpr char kInvalidNumber[] = "Invalid number";
inline constexpr char kWriteSucceeded[] = "Write succeeded";
// What a field shows before anything is parsed from it, and after its
// mode resets it.
inline constexpr char kZeroByteText[] = "0x00";

// The caption of the mode's radio button: "Read Flash" .. "Read Ram".
const char* ModeCaption(ViewerMode mode);

// How a mode arranges the fields when it is chosen. The first field is
// always enabled, keeps its text, and is labelled kAddressLowLabel.
struct ViewerLayout {
    std::array<bool, kViewerFields> enabled;
    // Shown as kZeroByteText again when the mode is chosen.
    std::array<bool, kViewerFields> reset;
    // Labels of the second, third and fourth fields; "" shows nothing.
    std::array<const char*, kViewerFields - 1> labels;
    const char* button; // "&Read" or "&Write"
};
const ViewerLayout& LayoutOf(ViewerMode mode);

// A field's text as a byte: decimal, or hexadecimal after "0x" or "x", in
// any case, blanks around it allowed; a text of blanks only is 0. Nothing
// for an empty text and for anything that is not a number below 256.
std::optional<uint8_t> ParseByteText(std::string_view text);
// How a field shows a byte: "0x%02X".
std::string ByteFieldText(uint8_t value);

// The status line after a read.
std::string FlashStatus(uint8_t addressHigh, uint8_t addressLow, uint16_t word);
std::string EepromStatus(uint8_t address, uint8_t value);
std::string RamStatus(uint8_t address, const std::array<uint8_t, 3>& bytes);

// What one read or write leaves on screen: new bytes for some fields and
// the status line.
struct ViewerOutcome {
    std::array<std::optional<uint8_t>, kViewerFields> fields;
    std::string status;
};

// The mode's read or write with the bytes of the four fields, through the
// link's memory operations. Throws CZelException (as they do) when the
// controller does not answer; nothing is returned then.
ViewerOutcome RunViewerOperation(CLink& link, ViewerMode mode, const ViewerBytes& bytes);
