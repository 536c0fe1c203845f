#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The throttle sensor types by their command-line names (the cliName column
// of the model's sensor table): no spaces and no ohm sign, unlike the page's
// labels, so that they can be typed in a shell and read back by a script.
// The name of a code; "unknown" for a code that names no type.
std::string SensorNameFor(uint8_t code);

// A sensor type given by name (in any case) or by one of the codes above.
std::optional<uint8_t> ParseSensor(std::string_view text);

// "0-5k (255), 5k-0 (0), ...", for messages that name the choices.
std::string SensorChoices();
