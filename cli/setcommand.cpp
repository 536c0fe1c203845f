#include "setcommand.h"

#include "clierror.h"
#include "infoformat.h"
#include "link/link.h"
#include "model/controlpanelsnapshot.h"
#include "model/eepromcells.h"
#include "model/modeltable.h"
#include "model/switchbyte.h"
#include "parsenumber.h"
#include "thresholdinput.h"

#include <vector>

namespace {

using Cells = std::vector<uint8_t>;

std::string WrittenLine(const Cells& cells)
{
    std::string line = "written";
    for (uint8_t cell : cells)
        line += " " + std::to_string(cell);
    return line + (cells.empty() ? " none\n" : "\n");
}

void WriteIfChanged(CLink& link, uint8_t cell, uint8_t stored, uint8_t wanted, Cells& written)
{
    if (stored == wanted)
        return;
    link.SetEeprom(cell, wanted);
    written.push_back(cell);
}

std::string What(const SetRequest& request)
{
    return std::string("set ") + request.setting->name + ": " + TenthsText(request.tenths);
}

std::string SetByte(CLink& link, const Parameter& parameter, uint16_t position)
{
    Cells written;
    const uint16_t stored = ReadStored(link, parameter);
    WriteIfChanged(link, parameter.Cell(), static_cast<uint8_t>(stored),
                   static_cast<uint8_t>(position), written);
    const ModelInfo& anyModel = LookupModel(kUnknownModelCode);
    return ParameterLine(parameter, position, position, anyModel) + WrittenLine(written);
}

// The refusal when the new threshold would cross the other one, with the
// range that the other one's present value leaves open.
[[noreturn]] void Inconsistent(const SetRequest& request, Threshold threshold,
                               uint16_t otherPosition, const ModelInfo& model)
{
    const bool under = threshold == Threshold::Under;
    int lowest = -1;
    int highest = -1;
    for (int p = 0; p <= Span(threshold, model); ++p) {
        const auto position = static_cast<uint16_t>(p);
        const bool fits = under ? ThresholdsConsistent(position, otherPosition, model)
                                : ThresholdsConsistent(otherPosition, position, model);
        if (!fits)
            continue;
        if (lowest < 0)
            lowest = ShownTenths(threshold, position, model);
        highest = ShownTenths(threshold, position, model);
    }
    const Threshold otherThreshold = under ? Threshold::Over : Threshold::Under;
    const std::string other = under ? "over-voltage" : "under-voltage";
    const std::string otherShown =
        TenthsText(ShownTenths(otherThreshold, otherPosition, model)) + " Volts";
    throw CCliError::Usage(What(request) + " would lie " + (under ? "above " : "below ") + other +
                           " " + otherShown + " (allowed " + TenthsText(lowest) + "-" +
                           TenthsText(highest) + " Volts while " + other + " is " + otherShown +
                           ")");
}

std::string SetThreshold(CLink& link, const Parameter& parameter, const SetRequest& request)
{
    const uint8_t code = ReadModelCode(link);
    const ModelInfo& model = LookupModel(code);
    const Threshold threshold = parameter.GetThreshold();
    const std::optional<uint16_t> position = PositionForTenths(threshold, request.tenths, model);
    if (!position)
        throw CCliError::Usage(What(request) + " is out of range " + RangeText(threshold, model) +
                               " Volts for model " + std::to_string(code) + " " + model.Name());

    const uint16_t stored = ReadStored(link, parameter);
    const bool under = threshold == Threshold::Under;
    const Parameter& other =
        GetParameter(under ? ParameterId::OverVoltage : ParameterId::UnderVoltage);
    const uint16_t otherStored = ReadStored(link, other);
    // The other threshold as the Control Panel shows it: an under voltage
    // beyond its slider is brought down to the over voltage held now.
    const uint16_t overNow = under ? 0 : ShownPosition(parameter, stored, model, 0);
    const uint16_t otherPosition = ShownPosition(other, otherStored, model, overNow);
    if (!(under ? ThresholdsConsistent(*position, otherPosition, model)
                : ThresholdsConsistent(otherPosition, *position, model)))
        Inconsistent(request, threshold, otherPosition, model);

    Cells written;
    const uint16_t wanted = parameter.Stored(*position, model);
    WriteIfChanged(link, parameter.Cell(), static_cast<uint8_t>(stored & 0xFF),
                   static_cast<uint8_t>(wanted & 0xFF), written);
    WriteIfChanged(link, parameter.HighCell(), static_cast<uint8_t>(stored >> 8),
                   static_cast<uint8_t>(wanted >> 8), written);
    return ParameterLine(parameter, wanted, *position, model) + WrittenLine(written);
}

std::string SetSwitch(CLink& link, const SetRequest& request)
{
    const bool highPedal = request.setting->kind == SettingKind::HighPedalDisable;
    if (highPedal) {
        uint8_t options = 0;
        link.GetEeprom(eeprom::kOptions, options);
        if (!eeprom::OptionalInputsMayChange(options))
            throw CCliError::Usage("set high-pedal-disable: this controller does not let it be "
                                   "changed (bit 0 of EEPROM 23 is clear)");
    }
    uint8_t stored = 0;
    link.GetEeprom(eeprom::kSwitches, stored);
    Switches switches = DecodeSwitchByte(stored);
    (highPedal ? switches.highPedalDisable : switches.plugBrake) = request.on;
    Cells written;
    WriteIfChanged(link, eeprom::kSwitches, stored, ComposeSwitchByte(switches), written);
    return SwitchLine(request.setting->name, request.on) + WrittenLine(written);
}

// The threshold ranges over all models come from the model table, so that
// the text cannot drift from what set accepts.
std::string WidestRange(Threshold threshold)
{
    return TenthsText(WidestLowestTenths(threshold)) + "-" +
           TenthsText(WidestHighestTenths(threshold));
}

std::string SetDetails()
{
    return "Sets one Control Panel parameter, in the unit the page shows it in:\n"
           "  max-current     percent, 0-100\n"
           "  under-voltage   volts, the connected model's range (" +
           WidestRange(Threshold::Under) +
           " over all models)\n"
           "  over-voltage    volts, the connected model's range (" +
           WidestRange(Threshold::Over) +
           " over all models)\n"
           "  throttle-up     rate, 0-15\n"
           "  throttle-down   rate, 0-15\n"
           "  brake-current   percent, 0-100\n"
           "  high-pedal-disable  on|off; refused when the controller does not let it\n"
           "                      change (bit 0 of EEPROM 23 clear)\n"
           "  plug-brake          on|off\n"
           "Volts are set to the controller's step (35/341 V) that shows them; a tenth no\n"
           "step shows goes to the nearest step. A threshold that would show the under\n"
           "voltage above the over voltage is refused. Only cells whose content changes are\n"
           "written, each verified by read-back; a switch write composes the byte from both\n"
           "switches, with bits 2-7 as 0.\n"
           "\n"
           "Output:\n"
           "  NAME STORED SHOWN [UNIT]    as info prints it; for a switch: NAME on|off\n"
           "  written CELL...             the EEPROM cells written, or: written none\n";
}

} // namespace

void RunSet(const SetArguments& arguments, const CommandContext& context)
{
    CLink& link = context.Link();
    const SetRequest& request = arguments.request;
    if (request.setting->kind != SettingKind::Parameter) {
        context.out << SetSwitch(link, request);
        return;
    }
    const Parameter& parameter = GetParameter(request.setting->parameter);
    context.out << (parameter.IsThreshold() ? SetThreshold(link, parameter, request)
                                            : SetByte(link, parameter, request.position));
}

const CommandSpec& SetCommand()
{
    static const CommandSpec spec = MakeCommand<SetArguments>({
        .name = "set",
        .arguments = "NAME VALUE",
        .argumentCount = 2,
        .summary = "set one Control Panel parameter in its display unit",
        .details = SetDetails(),
        .read =
            [](SetArguments& arguments, const std::vector<std::string>& words) {
                arguments.request = ParseSetRequest(words[0], words[1]);
            },
        .run = Done(RunSet),
    });
    return spec;
}
