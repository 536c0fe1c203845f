/*
 * Turns the hex digits of a record's text into numbers and computes the checksum the text should
 * end with, decoding its pairs through the same conversion.
 */
#include "upgrade/hexfields.h"

#include "link/packet.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int HexValue(const char* text, int digits)
{
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = DigitValue(text[i]);
        // Keeps the digits so far: "1G" gives 1, not 16.
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

int HexByte(const char* text)
{
    return HexValue(text, 2);
}

int HexWord(const char* text)
{
    return HexValue(text, 4);
}

int HexLineChecksum(const char* text)
{
    const std::size_t pairs = std::strlen(text) / 2;
    if (pairs < 1)
        return 0;
    // The last pair is the stored checksum and stays out: "00000001FF" has 5 pairs, the first 4
    // sum to 1, and the result is 0xFF.
    std::vector<uint8_t> bytes(pairs - 1);
    for (std::size_t i = 0; i + 1 < pairs; ++i)
        bytes[i] = static_cast<uint8_t>(HexByte(text + 2 * i));
    return NegatedSum(bytes.data(), bytes.size()) & 0xFF;
}
