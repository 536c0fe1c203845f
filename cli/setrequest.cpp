/*
 * Turns the two words after set into a request, without asking the controller. The name selects a
 * row of Settings(), and that row decides which value field is parsed and filled; the others keep
 * their defaults. A word that does not fit is thrown as a usage error that says what would be
 * accepted.
 */
#include "cli/setrequest.h"

#include "cli/clierror.h"
#include "cli/parsenumber.h"
#include "model/modeltable.h"
#include "model/parametertable.h"

#include <string>

namespace {

std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

void ParseByte(SetRequest& request, const Parameter& parameter, std::string_view value)
{
    // A byte parameter's range is the same on every model.
    const ModelInfo& anyModel = LookupModel(kUnknownModelCode);
    const int maximum = parameter.Maximum(anyModel);
    const std::string what = std::string("set ") + request.setting->name;
    const std::string range = parameter.RangeText(anyModel);
    // With a maximum of 100, "abc" ends as NotANumber and is quoted in the message, while "101"
    // ends as OutOfRange.
    const ParsedNumber number = ParseNumber(value, 0, static_cast<unsigned long>(maximum));
    if (number.status == NumberStatus::NotANumber)
        throw CCliError::Usage(what + ": " + Quoted(value) + " is not a number (" + range + ")");
    if (number.status == NumberStatus::OutOfRange)
        throw CCliError::Usage(what + ": " + std::string(value) + " is out of range " + range);
    // The value is at most maximum here, so the narrowing loses nothing.
    request.position = static_cast<uint16_t>(number.value);
}

void ParseThreshold(SetRequest& request, const Parameter& parameter, std::string_view value)
{
    const Threshold threshold = parameter.GetThreshold();
    const std::string what = std::string("set ") + request.setting->name;
    const TenthsRange widest = WidestTenths(threshold);
    const std::string range = RangeText(widest) + " " + parameter.Unit();
    // Volts are kept as whole tenths, 24.5 as 245, so the comparisons need no floating point.
    const std::optional<int> tenths = ParseTenths(value);
    if (!tenths)
        throw CCliError::Usage(what + ": " + Quoted(value) +
                               " is not volts with at most one decimal (" + range + ")");
    // Both ends are accepted. This only rules out what no model could take; SetThreshold checks
    // the connected model's own row.
    if (*tenths < widest.lowest || *tenths > widest.highest)
        throw CCliError::Usage(what + ": " + std::string(value) + " is out of range " + range +
                               " of every model");
    request.tenths = *tenths;
}

void ParseSwitch(SetRequest& request, std::string_view value)
{
    // Exact match: "On" or "1" is refused.
    if (value == "on")
        request.on = true;
    else if (value == "off")
        request.on = false;
    else
        throw CCliError::Usage(std::string("set ") + request.setting->name + ": " + Quoted(value) +
                               " is not on or off");
}

} // namespace

SetRequest ParseSetRequest(std::string_view name, std::string_view value)
{
    SetRequest request;
    // Points into the static table of Settings(), so it stays valid however the request is copied.
    request.setting = FindSetting(name);
    if (request.setting == nullptr)
        throw CCliError::Usage("set NAME: unknown parameter " + Quoted(name) + " (one of " +
                               SettingChoices() + ")");
    if (request.setting->kind != SettingKind::Parameter) {
        ParseSwitch(request, value);
        return request;
    }
    const Parameter& parameter = GetParameter(request.setting->parameter);
    if (parameter.IsThreshold())
        ParseThreshold(request, parameter, value);
    else
        ParseByte(request, parameter, value);
    return request;
}
