/*
 * Sets one Control Panel parameter or switch: it reads what the decision depends on, refuses a
 * value that does not fit, then writes the cells that differ. RunSet picks one of three paths, for
 * a switch, a voltage threshold or a plain byte parameter. Each path returns its whole output as
 * text, so nothing is printed when a read, check or write throws. A threshold passes through three
 * forms on the way: tenths of a volt as typed, the slider position, and the stored count.
 */
#include "cli/setcommand.h"

#include "cli/clierror.h"
#include "cli/infoformat.h"
#include "link/link.h"
#include "model/controlpanelsnapshot.h"
#include "model/eepromcells.h"
#include "model/modeltable.h"
#include "model/optionbyte.h"
#include "model/parameterwrite.h"
#include "model/switchbyte.h"
#include "model/voltage.h"

#include <vector>

namespace {

using Cells = std::vector<uint8_t>;

// Cells 5 and 6 give "written 5 6", an empty list "written none".
std::string WrittenLine(const Cells& cells)
{
    std::string line = "written";
    // to_string makes digits of the cell number; a uint8_t appended directly would go in as a
    // character.
    for (uint8_t cell : cells)
        line += " " + std::to_string(cell);
    return line + (cells.empty() ? " none\n" : "\n");
}

// Writes the cells of the parameter that differ, low cell first.
Cells WriteParameter(CLink& link, const Parameter& parameter, uint16_t stored, uint16_t wanted)
{
    Cells written;
    // A cell is listed only after its SetEeprom has returned. When stored equals wanted no cell
    // differs, so the list stays empty.
    for (const CellWrite& write : ParameterWrites(parameter, stored, wanted)) {
        link.SetEeprom(write.cell, write.value);
        written.push_back(write.cell);
    }
    return written;
}

// Opens the refusals of a threshold. It reads request.tenths, which a byte parameter or a switch
// leaves at 0.
std::string What(const SetRequest& request)
{
    return std::string("set ") + request.setting->name + ": " + TenthsText(request.tenths);
}

// For a byte parameter the slider position is the stored value, so position serves as both STORED
// and SHOWN: 80 percent is stored as 80. ParseSetRequest has already checked its range.
std::string SetByte(CLink& link, const Parameter& parameter, uint16_t position)
{
    const uint16_t stored = ReadStored(link, parameter);
    const Cells written = WriteParameter(link, parameter, stored, position);
    // The range and display of a byte parameter do not depend on the model, so the model code need
    // not be read here.
    const ModelInfo& anyModel = LookupModel(kUnknownModelCode);
    return ParameterLine(parameter, position, position, anyModel) + WrittenLine(written);
}

// The refusal when the new threshold would cross the other one, with the
// range that the other one's present value leaves open.
[[noreturn]] void Inconsistent(const SetRequest& request, Threshold threshold,
                               uint16_t otherPosition, const ModelInfo& model)
{
    const bool under = threshold == Threshold::Under;
    const TenthsRange allowed = AllowedTenths(threshold, otherPosition, model);
    const Threshold otherThreshold = under ? Threshold::Over : Threshold::Under;
    const std::string other = under ? "over-voltage" : "under-voltage";
    const std::string otherShown =
        TenthsText(ShownTenths(otherThreshold, otherPosition, model)) + " Volts";
    // A new under voltage is reported as "above over-voltage", a new over voltage as "below
    // under-voltage", each with the range the other threshold leaves open.
    throw CCliError::Usage(What(request) + " would lie " + (under ? "above " : "below ") + other +
                           " " + otherShown + " (allowed " + RangeText(allowed) + " Volts while " +
                           other + " is " + otherShown + ")");
}

// The model comes first, since the range and both conversions depend on its row. Every check that
// can refuse stands before WriteParameter, so a refused threshold leaves the EEPROM as it was.
std::string SetThreshold(CLink& link, const Parameter& parameter, const SetRequest& request)
{
    const uint8_t code = ReadModelCode(link);
    const ModelInfo& model = LookupModel(code);
    const Threshold threshold = parameter.GetThreshold();
    // Empty when the volts lie outside this model's row. The check at parsing spans all models, so
    // 45.0 can pass there if some row reaches it and still be refused here on a row of 16.0-40.0.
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
    // When the over voltage is being set, overNow is its present position, not the new one. The 0
    // is passed where it is an over voltage that is looked up.
    const uint16_t otherPosition = ShownPosition(other, otherStored, model, overNow);
    if (!ThresholdAgrees(threshold, *position, otherPosition, model))
        Inconsistent(request, threshold, otherPosition, model);

    // Stored contents are compared, not shown values. A stored count beyond the range is shown as
    // the range's end, and setting that same end still replaces it.
    const uint16_t wanted = parameter.Stored(*position, model);
    const Cells written = WriteParameter(link, parameter, stored, wanted);
    return ParameterLine(parameter, wanted, *position, model) + WrittenLine(written);
}

// Both switches share one byte, so it is read and decoded first and only the requested one
// changed; the other keeps its state.
std::string SetSwitch(CLink& link, const SetRequest& request)
{
    const bool highPedal = request.setting->kind == SettingKind::HighPedalDisable;
    // Only High Pedal Disable depends on the option byte; plug-brake goes straight on to the
    // switch byte.
    if (highPedal) {
        if (!eeprom::OptionalInputsMayChange(ReadOptionByte(link)))
            throw CCliError::Usage(std::string("set ") + kHighPedalDisableName +
                                   ": this controller does not let it be changed (bit 0 of "
                                   "EEPROM 23 is clear)");
    }
    uint8_t stored = 0;
    link.GetEeprom(eeprom::kSwitches, stored);
    Switches switches = DecodeSwitchByte(stored);
    (highPedal ? switches.highPedalDisable : switches.plugBrake) = request.on;
    Cells written;
    // The byte is composed from the two switches alone, with bits 2-7 as 0. A stored 6 therefore
    // goes out as 2 even when the requested switch already had its state.
    const uint8_t wanted = ComposeSwitchByte(switches);
    if (wanted != stored) {
        link.SetEeprom(eeprom::kSwitches, wanted);
        written.push_back(eeprom::kSwitches);
    }
    return SwitchLine(request.setting->name, request.on) + WrittenLine(written);
}

// The threshold ranges over all models come from the model table, so that
// the text cannot drift from what set accepts.
std::string SetDetails()
{
    // A step of 35/341 V is about 0.1026 V, so roughly once in 38 steps a tenth is skipped; that
    // is the tenth no step shows.
    return "Sets one Control Panel parameter, in the unit the page shows it in:\n"
           "  max-current     percent, 0-100\n"
           "  under-voltage   volts, the connected model's range (" +
           RangeText(WidestTenths(Threshold::Under)) +
           " over all models)\n"
           "  over-voltage    volts, the connected model's range (" +
           RangeText(WidestTenths(Threshold::Over)) +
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
    // Switches leave here because the parameter id in their Setting is only a filler and must not
    // reach GetParameter.
    if (request.setting->kind != SettingKind::Parameter) {
        context.out << SetSwitch(link, request);
        return;
    }
    const Parameter& parameter = GetParameter(request.setting->parameter);
    // The same IsThreshold test decided in ParseSetRequest which field was filled, so tenths or
    // position is read to match.
    context.out << (parameter.IsThreshold() ? SetThreshold(link, parameter, request)
                                            : SetByte(link, parameter, request.position));
}

const CommandDescriptor& SetCommand()
{
    static const CommandDescriptor spec = MakeCommand<SetArguments>({
        .name = "set",
        .arguments = "NAME VALUE",
        .argumentCount = 2,
        .summary = "set one Control Panel parameter in its display unit",
        .details = SetDetails(),
        .read =
            [](SetArguments& arguments, const std::vector<std::string>& words) {
                // Parsing has no link to use, so a bad name or value is refused without the
                // controller.
                arguments.request = ParseSetRequest(words[0], words[1]);
            },
        .run = Done(RunSet),
    });
    return spec;
}
