#pragma once

#include "model/parameterset.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The parameter-set file: one JSON object, format 1, that keeps each stored
// value with what it means beside it (position, volts, switch states,
// sensor and curve names), so that a person can read it. Only the stored
// values are taken back in; the positions must agree with them, and the
// texts beside them are for reading only. See the README for the layout.
inline constexpr int kParameterSetFormat = 1;
// Larger is no parameter-set file: refused before it is parsed.
inline constexpr std::size_t kParameterSetMaxBytes = 64 * 1024;

// Pretty-printed, two spaces, ending with a line end.
std::string ParameterSetToJson(const ParameterSet& set);

// Either a set or, in error, one line that names the field first:
// "throttle_table.values: 255 entries, 256 expected".
struct ParameterSetParse {
    std::optional<ParameterSet> set;
    std::string error;
};

// Checks everything: the format version, every field's presence and type,
// each value against the byte range and the range of the file's own model
// row, the two thresholds against each other, the table's length. The
// curve name is worked out again from the table's values.
ParameterSetParse ParameterSetFromJson(std::string_view text);

// Reads and parses a file, refusing one larger than kParameterSetMaxBytes
// without reading it whole; the error then names the file.
ParameterSetParse ReadParameterSetFile(const std::string& path);

// The JSON names of the six parameters: "max_output_current", ...
const char* ParameterKey(ParameterId id);
