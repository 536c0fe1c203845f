/*
 * Reads the controller's settings cell by cell over the link and turns the parameters into what
 * the Control Panel would show. ReadControllerInfo takes the model code first, because
 * ShownPosition needs that model, then fills each parameter through ReadStored.
 */
#include "controllerinfo.h"

#include "link/link.h"
#include "model/eepromcells.h"
#include "model/modeltable.h"

const ModelInfo& ControllerInfo::Model() const
{
    return LookupModel(modelCode);
}

uint16_t ReadStored(CLink& link, const Parameter& parameter)
{
    uint8_t low = 0;
    link.GetEeprom(parameter.Cell(), low);
    if (!parameter.IsThreshold())
        return low;
    uint8_t high = 0;
    link.GetEeprom(parameter.HighCell(), high);
    // The low cell comes first: 44 and 1 make 44 + 256 * 1 = 300. The largest pair, 255 and 255,
    // gives 65535 and still fits.
    return static_cast<uint16_t>(low + 256 * high);
}

uint16_t ShownPosition(const Parameter& parameter, uint16_t stored, const ModelInfo& model)
{
    return parameter.Clamp(parameter.Position(stored, model), model);
}

uint8_t ReadModelCode(CLink& link)
{
    uint8_t code = 0;
    link.GetEeprom(eeprom::kModelCode, code);
    return code;
}

ControllerInfo ReadControllerInfo(CLink& link)
{
    ControllerInfo info;
    info.modelCode = ReadModelCode(link);
    const ModelInfo& model = info.Model();
    // The page's reading order, which takes the over voltage before the
    // under voltage.
    constexpr ParameterId kOrder[] = {ParameterId::MaxOutputCurrent, ParameterId::OverVoltage,
                                      ParameterId::UnderVoltage,     ParameterId::ThrottleUpRate,
                                      ParameterId::ThrottleDownRate, ParameterId::BrakeCurrent};
    for (ParameterId id : kOrder) {
        const Parameter& parameter = GetParameter(id);
        // Indexed by id and not by loop position, so the array keeps its row order although the
        // over voltage is read first.
        ParameterReading& reading = info.parameters[static_cast<std::size_t>(id)];
        reading.id = id;
        reading.stored = ReadStored(link, parameter);
        reading.position = ShownPosition(parameter, reading.stored, model);
    }
    link.GetEeprom(eeprom::kSwitches, info.switchByte);
    uint8_t options = 0;
    link.GetEeprom(eeprom::kOptions, options);
    info.highPedalDisableMayChange = eeprom::OptionalInputsMayChange(options);
    return info;
}
