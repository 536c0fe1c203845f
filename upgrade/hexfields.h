#pragma once

// The fields of one Intel HEX record, read from its text. Each conversion
// takes a fixed number of characters and stops early at the first one that
// is not a hex digit (the terminating NUL included), so a stray character
// changes the value instead of being an error, and nothing past the end of
// a NUL-terminated line is read.

// The value 0-255 of the two characters at text.
int HexByte(const char* text);
// The value 0-65535 of the four characters at text.
int HexWord(const char* text);
// The checksum a record should carry, computed from its NUL-terminated text
// after the record mark: the low byte of the negated sum of every character
// pair but the last (m / 2 - 1 pairs for m characters).
int HexLineChecksum(const char* text);
