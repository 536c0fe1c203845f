#include "model/controlpanelsnapshot.h"

#include "link/link.h"
#include "model/eepromcells.h"
#include "model/modeltable.h"
#include "model/optionbyte.h"
#include "model/voltage.h"

namespace {

// Reads one parameter into the snapshot, shown as the page shows it.
void ReadParameter(CLink& link, ParameterId id, ControlPanelSnapshot& into)
{
    const Parameter& parameter = GetParameter(id);
    const uint16_t stored = ReadStored(link, parameter);
    // Until over-voltage has been read its position counts as 0, so under-voltage relies on coming
    // after it in kControlPanelReadOrder.
    const std::optional<ParameterReading>& over = into.Reading(ParameterId::OverVoltage);
    const uint16_t overPosition = over ? over->position : 0;
    into.parameters[static_cast<std::size_t>(id)] =
        ParameterReading{id, stored, ShownPosition(parameter, stored, into.Model(), overPosition)};
}

} // namespace

const ModelInfo& ControlPanelSnapshot::Model() const
{
    return LookupModel(modelCode.value_or(kUnknownModelCode));
}

bool ControlPanelSnapshot::Complete() const
{
    for (const std::optional<ParameterReading>& reading : parameters)
        if (!reading)
            return false;
    return modelCode && switchByte && options;
}

Switches ControlPanelSnapshot::GetSwitches() const
{
    return DecodeSwitchByte(switchByte.value());
}

bool ControlPanelSnapshot::HighPedalDisableMayChange() const
{
    return eeprom::OptionalInputsMayChange(options.value());
}

uint8_t ReadModelCode(CLink& link)
{
    uint8_t code = 0;
    link.GetEeprom(eeprom::kModelCode, code);
    return code;
}

uint16_t ReadStored(CLink& link, const Parameter& parameter)
{
    uint8_t low = 0;
    link.GetEeprom(parameter.Cell(), low);
    if (!parameter.IsThreshold())
        return low;
    uint8_t high = 0;
    link.GetEeprom(parameter.HighCell(), high);
    // Low cell 0x34 and high cell 0x01 give 0x0134, or 308.
    return static_cast<uint16_t>(low | high << 8);
}

uint16_t ShownPosition(const Parameter& parameter, uint16_t stored, const ModelInfo& model,
                       uint16_t overPosition)
{
    const uint16_t position = parameter.Position(stored, model);
    const uint16_t clamped = parameter.Clamp(position, model);
    if (clamped == position || parameter.Id() != ParameterId::UnderVoltage)
        return clamped;
    return NearestConsistentPosition(Threshold::Under, clamped, overPosition, 0, model);
}

void ReadControlPanel(CLink& link, ControlPanelSnapshot& into)
{
    into = {};
    into.modelCode = ReadModelCode(link);
    for (ParameterId id : kControlPanelReadOrder)
        ReadParameter(link, id, into);
    uint8_t switchByte = 0;
    link.GetEeprom(eeprom::kSwitches, switchByte);
    into.switchByte = switchByte;
    into.options = ReadOptionByte(link);
}

ControlPanelSnapshot ReadControlPanel(CLink& link)
{
    ControlPanelSnapshot snapshot;
    ReadControlPanel(link, snapshot);
    return snapshot;
}
