/*
 * Renders hand-built readings with the text and JSON formatters and compares the result with
 * literal output, so no controller or port is involved. The control panel tests share one sample
 * whose stored and shown values differ where they can, which tells the two columns apart. The text
 * form is compared whole, while the JSON form is parsed back and checked by key. The memory and
 * throttle tests do the same for addressed values and for the 256-entry throttle table.
 */
#include "cli/infoformat.h"
#include "cli/memoryformat.h"
#include "cli/throttleformat.h"
#include "model/builtincurves.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <clocale>
#include <string>

namespace {

// As a ZL-103 (40/90) with an over voltage at its top and a rate above range.
ControlPanelSnapshot Sample()
{
    ControlPanelSnapshot info;
    info.modelCode = 3;
    // A reading holds the parameter, the stored value and the position shown for it. Stored and
    // position differ where the value lies outside the range: throttle-down stores 20 but shows
    // 15. For the voltages a position is not a tenth of a volt: 0 prints as 16.0 and, in the
    // locale test below, 44 prints as 20.5. The entries stand in the order of ParameterId, because
    // that test indexes the array by it.
    info.parameters = {{ParameterReading{ParameterId::MaxOutputCurrent, 100, 100},
                        ParameterReading{ParameterId::UnderVoltage, 156, 0},
                        ParameterReading{ParameterId::OverVoltage, 877, 585},
                        ParameterReading{ParameterId::ThrottleUpRate, 5, 5},
                        ParameterReading{ParameterId::ThrottleDownRate, 20, 15},
                        ParameterReading{ParameterId::BrakeCurrent, 0, 0}}};
    info.switchByte = 0x07;
    info.options = 0; // the optional inputs may not change
    return info;
}

TEST(InfoFormat, TextIsOneKeyedItemALine)
{
    // Comparing the whole text pins the order of the lines, the final line end and the absence of
    // a trailing space where a value has no unit, as in "throttle-up 5 5".
    EXPECT_EQ(InfoText(Sample()), "model 3 ZL-103\n"
                                  "max-current 100 100 %\n"
                                  "under-voltage 156 16.0 Volts\n"
                                  "over-voltage 877 90.0 Volts\n"
                                  "throttle-up 5 5\n"
                                  "throttle-down 20 15\n"
                                  "brake-current 0 0 %\n"
                                  "switch-byte 7\n"
                                  "high-pedal-disable on\n"
                                  "plug-brake on\n"
                                  "high-pedal-disable-changeable no\n");
}

TEST(InfoFormat, JsonIsOneObjectOnOneLineWithTheTextsValues)
{
    const std::string text = InfoJson(Sample());
    // The first line end must also be the last character, so a reader that takes one line gets the
    // complete object.
    ASSERT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    const nlohmann::json j = nlohmann::json::parse(text);
    EXPECT_EQ(j["model"]["name"], "ZL-103");
    EXPECT_EQ(j["over-voltage"]["stored"], 877);
    EXPECT_DOUBLE_EQ(j["over-voltage"]["shown"].get<double>(), 90.0);
    EXPECT_EQ(j["throttle-down"]["stored"], 20);
    EXPECT_EQ(j["throttle-down"]["shown"], 15);
    EXPECT_EQ(j["throttle-down"]["unit"], "");
    EXPECT_EQ(j["brake-current"]["unit"], "%");
    EXPECT_EQ(j["switch-byte"], 7);
    EXPECT_EQ(j["high-pedal-disable"], true);
    EXPECT_EQ(j["high-pedal-disable-changeable"], false);
    // Keys in the order of the text's lines.
    const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(text);
    // The default json type sorts its keys by name, so the order can be seen only through
    // ordered_json.
    std::vector<std::string> keys;
    for (const auto& [key, value] : ordered.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"model", "max-current", "under-voltage",
                                              "over-voltage", "throttle-up", "throttle-down",
                                              "brake-current", "switch-byte", "high-pedal-disable",
                                              "plug-brake", "high-pedal-disable-changeable"}));
}

// A window toolkit or a user's shell may have switched the C library to a
// decimal comma; the JSON still carries the volts the text shows.
TEST(InfoFormat, JsonVoltsAreTheTextsUnderACommaLocale)
{
    ControlPanelSnapshot info = Sample();
    info.parameters[static_cast<std::size_t>(ParameterId::UnderVoltage)] =
        ParameterReading{ParameterId::UnderVoltage, 200, 44};
    // Copied into a string, because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // The second locale is tried only if the first is not installed. If both fail, setlocale has
    // changed nothing, so the skip has nothing to restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    const std::string text = InfoText(info);
    const std::string json = InfoJson(info);
    // Restored before the expectations, so that neither they nor later tests run under the decimal
    // comma.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_NE(text.find("under-voltage 200 20.5 Volts\n"), std::string::npos) << text;
    EXPECT_NE(json.find("\"under-voltage\":{\"stored\":200,\"shown\":20.5,"), std::string::npos)
        << json;
}

TEST(MemoryFormat, RamLinesWrapAtTheEndOfItsEightBitAddresses)
{
    // Starting at 255, three values take the addresses 255, 0 and 1, since the address after 0xFF
    // is 0 again.
    EXPECT_EQ(MemoryText(Memory::Ram, 0xFF, {1, 2, 3}), "ram 255 1\nram 0 2\nram 1 3\n");
    EXPECT_EQ(MemoryText(Memory::Flash, 0xFFFF, {0x3FFF}), "flash 65535 16383\n");
    EXPECT_EQ(MemoryJson(Memory::Eeprom, 5, {2}),
              "{\"memory\":\"eeprom\",\"address\":5,\"value\":2}\n");
}

TEST(ThrottleFormat, TableFollowsTheSensorAndCurveLines)
{
    ThrottleReading reading;
    reading.sensorCode = 7;
    reading.curve = "Progressive";
    reading.table = kProgressiveTable;
    const std::string brief = ThrottleText(reading, false);
    EXPECT_EQ(brief, "sensor 7 unknown\ncurve Progressive\n");
    const std::string full = ThrottleText(reading, true);
    // With a start position of 0, rfind can match only at the beginning: the full form must open
    // with exactly the brief form.
    EXPECT_EQ(full.rfind(brief, 0), 0u);
    // The leading line end ties the match to a whole line, so that it cannot be found inside
    // another one.
    EXPECT_NE(full.find("\nentry 10 8\n"), std::string::npos);
    EXPECT_NE(full.find("\nentry 128 69\n"), std::string::npos);
    // 14 is the length of "entry 255 255" with its line end, so this checks that the table ends
    // the text.
    EXPECT_EQ(full.substr(full.size() - 14), "entry 255 255\n");

    const nlohmann::json j = nlohmann::json::parse(ThrottleJson(reading, true));
    EXPECT_EQ(j["sensor"]["name"], "unknown");
    // An ASSERT, because the next line indexes entry 128 of a const array, which must exist.
    ASSERT_EQ(j["table"].size(), 256u);
    EXPECT_EQ(j["table"][128], 69);
}

} // namespace
