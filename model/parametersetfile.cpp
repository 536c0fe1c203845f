/*
 * Writes a ParameterSet as JSON text and reads one back, refusing what does not fit. Reading goes
 * from ReadParameterSetFile through ParameterSetFromJson to Parse, whose helpers fetch one member
 * at a time and check its type. The first fault throws Refused, which ParameterSetFromJson turns
 * into an error text. The model code has to be parsed before the parameters, because its row gives
 * their ranges. Volts, switch states and the sensor and curve names are written for the reader and
 * ignored on the way in.
 */
#include "model/parametersetfile.h"

#include "model/curvelist.h"
#include "model/modeltable.h"
#include "model/parametersetcompare.h"
#include "model/switchbyte.h"
#include "model/voltage.h"

#include "platform/filesystem.h"

#include <nlohmann/json.hpp>

#include <cstring>

using nlohmann::json;

namespace {

// A refusal of the file, naming the field it found wrong.
struct Refused {
    // The field's path, a colon and the reason, such as "model.code: missing".
    std::string message;
};

// Never returns, so the code after a check may rely on what the check has proved, as Member does
// when it dereferences its iterator.
[[noreturn]] void Refuse(const std::string& field, const std::string& what)
{
    throw Refused{field + ": " + what};
}

// An empty parent stands for the file's root: "format" stays bare, while "model" and "code" give
// "model.code".
std::string Join(const std::string& parent, const std::string& key)
{
    return parent.empty() ? key : parent + "." + key;
}

// The result refers into object, which must outlive it. Callers check first that object is a JSON
// object; on another type find gives end, and the key would be reported as missing.
const json& Member(const json& object, const std::string& parent, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
        Refuse(Join(parent, key), "missing");
    return *it;
}

const json& Object(const json& object, const std::string& parent, const char* key)
{
    const json& member = Member(object, parent, key);
    if (!member.is_object())
        Refuse(Join(parent, key), "an object expected");
    return member;
}

std::string Text(const json& object, const std::string& parent, const char* key)
{
    const json& member = Member(object, parent, key);
    if (!member.is_string())
        Refuse(Join(parent, key), "a string expected");
    return member.get<std::string>();
}

long long Integer(const json& value, const std::string& field, long long lowest, long long highest)
{
    // A number written as 40.0 is refused too, because the parser holds it as floating point.
    if (!value.is_number_integer())
        Refuse(field, "an integer expected");
    const std::string range =
        " is outside " + std::to_string(lowest) + "-" + std::to_string(highest);
    // An unsigned number may lie beyond what a signed one holds.
    if (value.is_number_unsigned() &&
        value.get<unsigned long long>() > static_cast<unsigned long long>(highest))
        Refuse(field, value.dump() + range);
    // Whatever is still unsigned here is at most highest, so the conversion keeps its value;
    // 18446744073709551615 would otherwise have turned into -1.
    const long long number = value.get<long long>();
    if (number < lowest || number > highest)
        Refuse(field, std::to_string(number) + range);
    return number;
}

long long Integer(const json& object, const std::string& parent, const char* key, long long lowest,
                  long long highest)
{
    return Integer(Member(object, parent, key), Join(parent, key), lowest, highest);
}

// Written with its keys in the order a person reads them.
using OrderedJson = nlohmann::ordered_json;

// Stands in for the table's values while the rest is laid out, so that the
// values can go sixteen to a line, as the curves are printed elsewhere,
// rather than one to a line.
constexpr const char* kValuesPlaceholder = "\"@values@\"";

// The indents continue the two-space layout of the dump: values stand at six spaces, and the
// closing bracket at four, level with the "values" key.
std::string ValuesText(const ThrottleCurve::Table& values)
{
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Entries 0, 16, 32 and so on open a new line, so 256 values fill 16 lines.
        text += i % 16 == 0 ? "\n      " : " ";
        text += std::to_string(values[i]);
        if (i + 1 < values.size())
            text += ",";
    }
    return text + "\n    ]";
}

OrderedJson ParameterJson(const ParameterSet& set, const Parameter& parameter)
{
    const ModelInfo& model = set.Model();
    OrderedJson entry = {{"stored", set.Stored(parameter.Id())},
                         {"position", set.Position(parameter.Id())}};
    // LabelText leaves the unit out, so this holds a text such as "17.0", while "shown" gives
    // "17.0 Volts".
    if (parameter.IsThreshold())
        entry["volts"] = parameter.LabelText(set.Position(parameter.Id()), model);
    entry["shown"] = ShownValue(set, parameter.Id());
    return entry;
}

// A stored value in the range of the file's own row; its position, which a
// person may have read and changed instead, must agree with it.
uint16_t ReadParameter(const json& parameters, const Parameter& parameter, const ModelInfo& model)
{
    const std::string field = Join("parameters", ParameterKey(parameter.Id()));
    const json& entry = Object(parameters, "parameters", ParameterKey(parameter.Id()));
    long long lowest = 0;
    long long highest = parameter.Maximum(model);
    // A threshold stores a count, not a position, so its range starts at the row's minimum count
    // and spans Maximum from there. With a minimum of 300 and a span of 200, for example, counts
    // from 300 to 500 pass.
    if (parameter.IsThreshold()) {
        lowest = MinimumCount(parameter.GetThreshold(), model);
        highest += lowest;
    }
    // The range is checked before Position is called below, so the conversion is not given a count
    // under the row's minimum.
    const uint16_t stored = static_cast<uint16_t>(Integer(entry, field, "stored", lowest, highest));
    // Any 16-bit number passes here; a wrong one is refused by the comparison that follows, whose
    // message also gives the position that would agree.
    const long long position = Integer(entry, field, "position", 0, 65535);
    if (position != parameter.Position(stored, model))
        Refuse(Join(field, "position"),
               std::to_string(position) + " does not agree with stored " + std::to_string(stored) +
                   " (position " + std::to_string(parameter.Position(stored, model)) + ")");
    return stored;
}

ParameterSet Parse(std::string_view text)
{
    // A text of blanks alone is called "empty" instead of getting the parser's syntax message.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        Refuse("file", "empty");
    // Repeated here for callers that hand over text without going through ReadParameterSetFile.
    if (text.size() > kParameterSetMaxBytes)
        Refuse("file", std::to_string(text.size()) + " bytes, at most " +
                           std::to_string(kParameterSetMaxBytes) + " expected");
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        // A syntax error, and also a number too large for any type, which
        // the parser reports as out of range rather than as bad syntax.
        Refuse("file", std::string("not JSON (") + e.what() + ")");
    }
    if (!root.is_object())
        Refuse("file", "a JSON object expected");
    // Tested ahead of the other fields, so that a file of another format is refused for its
    // version and not for a field it lacks. The wide range lets a version such as 2 reach the
    // message below instead of being called out of range.
    const long long format = Integer(Member(root, "", "format"), "format", 0, 1000000);
    if (format != kParameterSetFormat)
        Refuse("format", "version " + std::to_string(format) + " is not known (" +
                             std::to_string(kParameterSetFormat) + " expected)");

    ParameterSet set;
    set.toolVersion = Text(root, "", "tool_version");
    set.time = Text(root, "", "time");
    const json& model = Object(root, "", "model");
    // set.Model() follows this code, so the ranges, the position checks and the threshold test
    // below all depend on its being set by now. Codes that are not known are accepted and use the
    // "UNKNOWN" row.
    set.modelCode = static_cast<uint8_t>(Integer(model, "model", "code", 0, 255));
    set.modelName = Text(model, "model", "name");

    const json& parameters = Object(root, "", "parameters");
    for (const Parameter& parameter : Parameters())
        set.stored[static_cast<std::size_t>(parameter.Id())] =
            ReadParameter(parameters, parameter, set.Model());
    // Each threshold has passed its own range by now; this tests the pair, which can still be the
    // wrong way round.
    if (!ThresholdsConsistent(set.Position(ParameterId::UnderVoltage),
                              set.Position(ParameterId::OverVoltage), set.Model()))
        Refuse("parameters.under_voltage", ShownValue(set, ParameterId::UnderVoltage) +
                                               " shows above the over voltage " +
                                               ShownValue(set, ParameterId::OverVoltage));

    // Only the whole byte is taken. The two flags written beside it are not looked at, so editing
    // them in the file changes nothing.
    set.switchByte =
        static_cast<uint8_t>(Integer(Object(root, "", "switches"), "switches", "stored", 0, 255));
    const json& sensor = Object(root, "", "sensor_type");
    set.sensorType = static_cast<uint8_t>(Integer(sensor, "sensor_type", "stored", 0, 255));
    const json& options = Member(root, "", "optional_inputs_may_change");
    if (!options.is_boolean())
        Refuse("optional_inputs_may_change", "true or false expected");
    set.optionalInputsMayChange = options.get<bool>();

    // A missing key and null both mean that the set has no table; table and curveName then stay
    // empty.
    const auto table = root.find("throttle_table");
    if (table != root.end() && !table->is_null()) {
        if (!table->is_object())
            Refuse("throttle_table", "an object or null expected");
        const json& values = Member(*table, "throttle_table", "values");
        if (!values.is_array())
            Refuse("throttle_table.values", "an array expected");
        // The length has to be exact before the loop below, which uses the array's index to write
        // into the custom curve.
        if (values.size() != ThrottleCurve::kEntries)
            Refuse("throttle_table.values", std::to_string(values.size()) + " entries, " +
                                                std::to_string(ThrottleCurve::kEntries) +
                                                " expected");
        // The values go into the custom curve of a fresh list, so that Recognise can name them
        // whatever the file's "curve" says.
        CurveList curves;
        for (std::size_t i = 0; i < values.size(); ++i)
            curves.CustomValues()[i] = static_cast<uint8_t>(
                Integer(values[i], "throttle_table.values[" + std::to_string(i) + "]", 0, 255));
        set.table = curves.Custom().Values();
        set.curveName = curves.Recognise().Name();
    }
    return set;
}

} // namespace

const char* ParameterKey(ParameterId id)
{
    return GetParameter(id).JsonKey();
}

std::string ParameterSetToJson(const ParameterSet& set)
{
    OrderedJson parameters = OrderedJson::object();
    for (const Parameter& parameter : Parameters())
        parameters[ParameterKey(parameter.Id())] = ParameterJson(set, parameter);
    const Switches switches = DecodeSwitchByte(set.switchByte);
    // The library turns a braced list into an object only when each element is a pair that starts
    // with a string, so new entries must keep that form.
    OrderedJson root = {
        {"format", kParameterSetFormat},
        {"tool_version", set.toolVersion},
        {"time", set.time},
        {"model", {{"code", set.modelCode}, {"name", set.modelName}}},
        {"parameters", parameters},
        {"switches",
         {{"stored", set.switchByte},
          {"high_pedal_disable", switches.highPedalDisable},
          {"plug_brake", switches.plugBrake}}},
        {"sensor_type", {{"stored", set.sensorType}, {"name", SensorTypeText(set.sensorType)}}},
        {"optional_inputs_may_change", set.optionalInputsMayChange},
    };
    // The key is written even without a table, as null, which Parse accepts as no table.
    if (!set.table) {
        root["throttle_table"] = nullptr;
        return root.dump(2) + "\n";
    }
    root["throttle_table"] = {{"curve", set.curveName}, {"values", "@values@"}};
    std::string text = root.dump(2) + "\n";
    // The search text includes the quotes that dump puts around the string, so they are replaced
    // with it and a plain JSON array remains.
    text.replace(text.find(kValuesPlaceholder), std::strlen(kValuesPlaceholder),
                 ValuesText(*set.table));
    return text;
}

ParameterSetParse ParameterSetFromJson(std::string_view text)
{
    // Only Refused becomes an error text; any other exception passes on to the caller.
    try {
        return {Parse(text), {}};
    } catch (const Refused& refused) {
        return {std::nullopt, refused.message};
    }
}

ParameterSetParse ReadParameterSetFile(const std::string& path)
{
    const platform::CappedFile file = platform::ReadCappedFile(path, kParameterSetMaxBytes);
    switch (file.outcome) {
    case platform::CappedFile::Outcome::CannotOpen:
        // This error's text stands alone, without "cannot be read" around it.
        if (file.error == platform::kNotRegularFile)
            return {std::nullopt, path + ": " + platform::ErrorText(file.error)};
        return {std::nullopt, path + ": cannot be read (" + platform::ErrorText(file.error) + ")"};
    case platform::CappedFile::Outcome::TooLarge:
        // The size is not given in every case; without it the message can state only the limit.
        if (file.size)
            return {std::nullopt, path + ": " + std::to_string(*file.size) + " bytes, at most " +
                                      std::to_string(kParameterSetMaxBytes) + " expected"};
        return {std::nullopt,
                path + ": more than " + std::to_string(kParameterSetMaxBytes) + " bytes"};
    case platform::CappedFile::Outcome::Read:
    // What came before a failed read is judged as the file's text.
    case platform::CappedFile::Outcome::ReadFailed: break;
    }
    const std::string& text = file.bytes;
    ParameterSetParse parse = ParameterSetFromJson(text);
    // Parse names just the field, so the path goes in front: "set.json: model.code: missing".
    if (!parse.set)
        parse.error = path + ": " + parse.error;
    return parse;
}
