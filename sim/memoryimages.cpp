/*
 * Builds the two starting states of the controller's memories, one blank and one with parameters,
 * a throttle table and an error history. Factory begins with the images from Erased and overwrites
 * selected cells, so a cell it does not touch keeps its erased value. The EEPROM pointer and the
 * table in FLASH both take their place from kTableAddress, so the two agree as long as neither
 * gets an address of its own.
 */
#include "sim/memoryimages.h"

#include "sim/controllercells.h"

#include <algorithm>

namespace sim {

namespace {

// The "Linear" response curve, entry i the response to throttle input i.
constexpr std::array<uint8_t, 256> kLinearCurve = {
    0,   10,  11,  12,  13,  14,  14,  15,  15,  16,  16,  17,  17,  18,  18,  19,  //
    19,  20,  20,  21,  21,  22,  22,  23,  23,  24,  24,  25,  25,  26,  26,  27,  //
    27,  28,  28,  29,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  //
    41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  //
    57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  //
    73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  //
    89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, //
    105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, //
    121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, //
    137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, //
    153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, //
    169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, //
    185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, //
    201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, //
    217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, //
    233, 234, 235, 236, 237, 238, 240, 242, 244, 246, 248, 250, 252, 253, 255, 255, //
};

constexpr uint16_t kTableAddress = 0x1000;

// Stores the low byte first: 487 is 0x01E7, so 0xE7 goes to cell low and 0x01 to the next one. The
// cast keeps the second index within the array; low = 255 puts the high byte in cell 0.
void Put16(std::array<uint8_t, 256>& cells, uint8_t low, uint16_t value)
{
    cells[low] = static_cast<uint8_t>(value & 0xFF);
    cells[static_cast<uint8_t>(low + 1)] = static_cast<uint8_t>(value >> 8);
}

} // namespace

MemoryImages MemoryImages::Erased()
{
    MemoryImages images;
    images.eeprom.fill(0xFF);
    images.ram.fill(0);
    std::fill(images.flash.begin(), images.flash.end(), cells::kErasedWord);
    return images;
}

MemoryImages MemoryImages::Factory()
{
    using namespace cells;
    MemoryImages images = Erased();
    auto& e = images.eeprom;

    Put16(e, kThrottleTableLow, kTableAddress);
    e[kMaxOutputCurrent] = 80;
    e[kSwitches] = 2;                // Plug Brake on, High Pedal Disable off
    Put16(e, kUnderVoltageLow, 166); // 17.0 V on a 40/60 model
    e[kThrottleUpRate] = 3;
    e[kThrottleDownRate] = 7;
    e[kBrakeCurrent] = 60;
    Put16(e, kOverVoltageLow, 487); // 50.0 V on a 40/60 model
    e[kSensorType] = 255;           // 0 - 5 kOhm
    e[kOptions] = 1;
    e[kModelCode] = 0; // ZL-100

    // A controller that has been in service a while: the ring holds five
    // errors, oldest at 93, newest at 97, and the never-used cells are 0.
    for (unsigned a = kErrorRingFirst; a <= kErrorRingLast; ++a)
        e[a] = 0;
    const uint8_t history[] = {kErrorUnderVoltage, kErrorUnderVoltage, kErrorOverTemperature,
                               kErrorOverCurrent, kErrorThrottle};
    uint8_t cell = kErrorRingFirst;
    // The codes go in oldest first, and cell ends one past the last of them. With the ring
    // starting at 93, five codes leave it at 98, hence the 1 taken off for the position, which
    // names the newest entry, 97.
    for (uint8_t code : history)
        e[cell++] = code;
    e[kErrorRingPosition] = static_cast<uint8_t>(cell - 1);

    // The response sits on top of a fixed base in each word: input 5 has response 14, so the word
    // at 0x1005 becomes kTableWordBase + 14.
    for (std::size_t i = 0; i < kLinearCurve.size(); ++i)
        images.flash[static_cast<uint16_t>(kTableAddress + i)] =
            static_cast<uint16_t>(kTableWordBase + kLinearCurve[i]);
    images.flash[kStartAddressCell] = kStartProgram;

    images.ram[kMode] = kModeProgram;
    return images;
}

} // namespace sim
