// The gauges' conversions and formats, at the ends of their ranges and in a
// locale with a decimal comma.
#include "monitor/gauge.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// `b0` is the low byte and `b1` the high byte of a raw word, so 0x6F and 0x02 stand for 0x026F,
// which is 623.
struct ConversionCase {
    Gauge gauge;
    uint8_t b0;
    uint8_t b1;
    const char* text;
};

// The rows fix the scales by their ends. Throttle maps 0 to 255 onto 0 to 100 using `b0` alone;
// temperature maps 0 to 1023 onto -273 to 227, so 623 gives 304.5 - 273 = 31.5; voltage maps 1023
// to 105. Output current is one amp per count. Words above 1023 are not clamped, as 0xFFFF shows.
const ConversionCase kConversions[] = {
    {Gauge::ThrottlePosition, 255, 0, "100"},
    {Gauge::ThrottlePosition, 0, 0, "0"},
    {Gauge::ThrottlePosition, 128, 0, "50"},
    {Gauge::ThrottlePosition, 128, 0xFF, "50"}, // b1 is not the throttle's
    {Gauge::ControllerTemperature, 0, 0, "-273.0"},
    {Gauge::ControllerTemperature, 0xFF, 0x03, "227.0"}, // 1023
    {Gauge::ControllerTemperature, 0x6F, 0x02, "31.5"},  // 623
    {Gauge::ControllerTemperature, 0xFF, 0xFF, "31757.8"},
    {Gauge::BatteryVoltage, 0xFF, 0x03, "105.0"},
    {Gauge::BatteryVoltage, 0x61, 0x01, "36.2"}, // 353
    {Gauge::BatteryVoltage, 0, 0, "0.0"},
    {Gauge::OutputCurrent, 57, 0, "57.0"},
    {Gauge::OutputCurrent, 0xFF, 0xFF, "65535.0"},
    {Gauge::OutputCurrent, 0, 0, "0.0"},
    {Gauge::ErrorFlags, 0xA5, 0x12, "0xA5"},
    {Gauge::ErrorFlags, 5, 0, "0x05"},
    {Gauge::ErrorFlags, 0, 0, "0x00"},
    {Gauge::ErrorFlags, 255, 0, "0xFF"},
};

// Both locale runs take their texts from here, so they are held to the same expected column.
std::vector<std::string> AllTexts()
{
    std::vector<std::string> texts;
    for (const ConversionCase& c : kConversions)
        texts.push_back(GaugeText(c.gauge, GaugeValue(c.gauge, c.b0, c.b1)));
    return texts;
}

} // namespace

TEST(Gauge, RawValuesConvertAndFormatAsTheReadoutsShowThem)
{
    const std::vector<std::string> texts = AllTexts();
    for (std::size_t i = 0; i < std::size(kConversions); ++i) {
        const ConversionCase& c = kConversions[i];
        // The bytes are cast to int because the stream would print a `uint8_t` as a character.
        EXPECT_EQ(texts[i], c.text)
            << GetGauge(c.gauge).label << " " << int(c.b0) << "," << int(c.b1);
    }
}

TEST(Gauge, TheDecimalPointStaysAPointUnderACommaLocale)
{
    // Copied into a string because the returned pointer may be overwritten by the next `setlocale`
    // call.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // A null result means the locale was not changed, so the skip has nothing to restore.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    const std::vector<std::string> texts = AllTexts();
    const std::string battery = GaugeText(Gauge::BatteryCurrent, BatteryCurrent(120.0, 50.2));
    // The old locale returns before any check runs, so neither a failure nor a later test is
    // affected by the decimal comma.
    std::setlocale(LC_ALL, before.c_str());
    for (std::size_t i = 0; i < std::size(kConversions); ++i)
        EXPECT_EQ(texts[i], kConversions[i].text);
    EXPECT_EQ(battery, "60.2");
}

TEST(Gauge, BatteryCurrentUsesTheUnroundedThrottle)
{
    // Throttle raw 128 shows 50 but is 50.196...; with 120 A that is 60.2 A.
    const double throttle = GaugeValue(Gauge::ThrottlePosition, 128, 0);
    EXPECT_EQ(GaugeText(Gauge::ThrottlePosition, throttle), "50");
    // With the throttle rounded to 50 the result would be 60.0, so the expected 60.2 catches a
    // calculation from the shown text.
    EXPECT_EQ(GaugeText(Gauge::BatteryCurrent, BatteryCurrent(120.0, throttle)), "60.2");
    // At full throttle the battery current equals the output current, even at the largest raw
    // word.
    EXPECT_EQ(GaugeText(Gauge::BatteryCurrent, BatteryCurrent(65535.0, 100.0)), "65535.0");
}

TEST(Gauge, TheTableHoldsTheAddressesLabelsAndUnits)
{
    struct Row {
        Gauge gauge;
        int address; // -1 none
        const char* label;
        const char* unit;
    };
    const Row rows[] = {
        {Gauge::ThrottlePosition, 0x20, "Throttle Position", "%"},
        {Gauge::ControllerTemperature, 0x2C, "Controller Temperature", "\u00B0C"},
        {Gauge::BatteryVoltage, 0x39, "Battery Voltage", "Volts"},
        {Gauge::OutputCurrent, 0x60, "Output Current", "Amps"},
        {Gauge::BatteryCurrent, -1, "Battery Current", "Amps"},
        {Gauge::ErrorFlags, 0x3B, "Error Flags", ""},
    };
    for (const Row& row : rows) {
        const GaugeInfo& info = GetGauge(row.gauge);
        // Battery current is calculated from throttle and output current and has no address of its
        // own. The empty optional becomes -1 so that one column covers all rows.
        EXPECT_EQ(info.address ? int(*info.address) : -1, row.address) << row.label;
        EXPECT_STREQ(info.label, row.label);
        EXPECT_STREQ(info.unit, row.unit);
    }
}
