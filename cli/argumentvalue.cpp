/*
 * Turns argument text into a checked value or a usage error; both number errors word their limits
 * through RangeText.
 */
#include "cli/argumentvalue.h"

#include "cli/clierror.h"
#include "cli/parsenumber.h"

std::string RangeText(unsigned long minimum, unsigned long maximum)
{
    return std::to_string(minimum) + "-" + std::to_string(maximum);
}

unsigned long NumberValue(const std::string& what, const std::string& text, unsigned long minimum,
                          unsigned long maximum)
{
    const ParsedNumber number = ParseNumber(text, minimum, maximum);
    if (number.status == NumberStatus::NotANumber)
        throw CCliError::Usage(what + ": '" + text + "' is not a number (" +
                               RangeText(minimum, maximum) + ", decimal or 0x-hex)");
    // Text that is a number but lies outside the limits gets its own message: with limits 50 and
    // 4000000, "--baud" and "10" give "--baud: 10 is out of range 50-4000000".
    if (number.status == NumberStatus::OutOfRange)
        throw CCliError::Usage(what + ": " + text + " is out of range " +
                               RangeText(minimum, maximum));
    return number.value;
}

std::string FileArgument(const std::string& command, const std::string& path)
{
    if (path.empty())
        throw CCliError::Usage(command + " FILE: the file name is empty");
    return path;
}
