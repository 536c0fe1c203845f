// Samples for the plot: readout texts back to values, a monitor log read
// back line by line, and the CSV export.
#include "monitor/monitorlogreader.h"
#include "monitor/sample.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kHeader = std::string(kMonitorLogHeader) + "\r\n";

// Error flags are read as hexadecimal with a required 0x prefix, the other gauges as plain
// decimals: 0xA5 is 10 * 16 + 5 = 165.
TEST(Sample, ReadoutTextsGiveTheirValues)
{
    EXPECT_EQ(ReadoutValue(Gauge::ThrottlePosition, "50"), 50.0);
    EXPECT_EQ(ReadoutValue(Gauge::ControllerTemperature, "-273.0"), -273.0);
    EXPECT_EQ(ReadoutValue(Gauge::OutputCurrent, "65535.0"), 65535.0);
    EXPECT_EQ(ReadoutValue(Gauge::ErrorFlags, "0xA5"), 165.0);
    // The whole text must be a number. A parser that stops at the first odd character would take
    // "5,0" as 5, and one that skips spaces would take " 5".
    for (const char* bad : {"", "5,0", "abc", "1e", " 5"})
        EXPECT_FALSE(ReadoutValue(Gauge::BatteryVoltage, bad)) << bad;
    // The flags are one byte, so 0x1FF (511) is refused, and so are digits without the prefix.
    for (const char* bad : {"A5", "0x", "0x1FF", "0xZZ", "5"})
        EXPECT_FALSE(ReadoutValue(Gauge::ErrorFlags, bad)) << bad;
}

TEST(Sample, TimesRoundTripAsIso8601)
{
    const int64_t t = LocalTimeMs(2003, 5, 14, 9, 31, 7, 250);
    EXPECT_EQ(IsoTimeText(t), "2003-05-14T09:31:07.250");
    EXPECT_EQ(IsoTimeText(LocalTimeMs(2024, 2, 29, 23, 59, 59, 999)), "2024-02-29T23:59:59.999");
    // Midnight to midnight across the leap day is one day: 24 * 3600 * 1000 ms.
    EXPECT_EQ(LocalTimeMs(2024, 3, 1, 0, 0, 0, 0) - LocalTimeMs(2024, 2, 29, 0, 0, 0, 0), 86400000);
    // Zero gives midnight in whatever time zone the test runs, so the count is of the clock time
    // as written, with no shift to or from UTC.
    EXPECT_EQ(IsoTimeText(0), "1970-01-01T00:00:00.000");
}

struct LineCase {
    const char* what;
    // The text brings its own line end, so a case can vary it or leave it out.
    std::string line; // after the header
    bool good;
    int problemLine; // 0: none
};

TEST(MonitorLog, EachLineIsTakenOrReportedWithItsNumber)
{
    // A good line has two spaces after the stamp and exactly five commas, and any of its six
    // fields may be empty. The binary case gives its length, 17, because a string built from the
    // bare literal would end at the zero byte.
    const LineCase cases[] = {
        {"the page's own line", "05/14/03 09:31:07.250  50,31.5,36.2,120.0,60.2,0x00\r\n", true, 0},
        {"unticked gauges empty", "05/14/03 09:31:08.250  ,,,,,0x05\r\n", true, 0},
        {"no field at all", "05/14/03 09:31:08.250  ,,,,,\r\n", true, 0},
        {"a plain line end", "05/14/03 09:31:08.250  50,,,,,\n", true, 0},
        {"a comma after the stamp", "05/14/03 09:31:08.250,50,,,,,\r\n", false, 2},
        {"one space", "05/14/03 09:31:08.250 50,,,,,\r\n", false, 2},
        {"five fields", "05/14/03 09:31:08.250  50,,,,\r\n", false, 2},
        {"seven fields", "05/14/03 09:31:08.250  50,,,,,,\r\n", false, 2},
        {"a word for a value", "05/14/03 09:31:08.250  fast,,,,,\r\n", false, 2},
        {"a decimal comma", "05/14/03 09:31:08.250  ,31;5,,,,\r\n", false, 2},
        {"month 13", "13/14/03 09:31:08.250  50,,,,,\r\n", false, 2},
        {"binary", std::string("05/14/03 09:31\0\x01\x02", 17) + "\r\n", false, 2},
        {"cut mid-line", "05/14/03 09:31:08.250  50,31.5,3", false, 2},
    };
    for (const LineCase& c : cases) {
        const MonitorLogContent content = ParseMonitorLog(kHeader + c.line);
        EXPECT_EQ(content.samples.size(), c.good ? 1u : 0u) << c.what;
        // This has to stop the test on a mismatch, because the first problem is read below.
        ASSERT_EQ(content.problems.size(), c.good ? 0u : 1u) << c.what;
        if (!c.good) {
            EXPECT_EQ(content.problems[0].line, c.problemLine) << c.what;
        }
    }

    // The two-digit year 03 is read as 2003, and the fields are checked by gauge: the fifth is the
    // battery current, the sixth the error flags.
    const MonitorLogContent one =
        ParseMonitorLog(kHeader + "05/14/03 09:31:07.250  50,31.5,36.2,120.0,60.2,0x00\r\n");
    ASSERT_EQ(one.samples.size(), 1u);
    EXPECT_EQ(IsoTimeText(one.samples[0].timeMs), "2003-05-14T09:31:07.250");
    EXPECT_EQ(one.samples[0].Value(Gauge::BatteryCurrent), 60.2);
    // A flags field of 0x00 is a value of zero, not an empty field.
    EXPECT_EQ(one.samples[0].Value(Gauge::ErrorFlags), 0.0);
}

TEST(MonitorLog, ABadLineIsSkippedAndTheRestKept)
{
    const MonitorLogContent content =
        ParseMonitorLog(kHeader + "05/14/03 09:31:07.250  50,,,,,\r\n" + "garbage\r\n" +
                        "05/14/03 09:31:08.250  51,,,,,\r\n");
    ASSERT_EQ(content.samples.size(), 2u);
    EXPECT_EQ(content.samples[1].Value(Gauge::ThrottlePosition), 51.0);
    ASSERT_EQ(content.problems.size(), 1u);
    EXPECT_EQ(content.problems[0].line, 3);
    EXPECT_FALSE(content.Unreadable());
}

TEST(MonitorLog, AFileThatIsNoMonitorLogIsUnreadable)
{
    // An empty file, another program's CSV, binary data and a header cut after 20 characters. The
    // binary literal is split after \x7f because the E that follows is a hex digit and would join
    // the escape.
    for (const std::string& file : {std::string(), std::string("Time,Throttle\r\n1,2\r\n"),
                                    std::string("\x7f"
                                                "ELF\x02\x01",
                                                6),
                                    std::string(kMonitorLogHeader).substr(0, 20)}) {
        const MonitorLogContent content = ParseMonitorLog(file);
        EXPECT_TRUE(content.Unreadable()) << file;
        // The CSV has a second line that is no sample either, yet only the header is reported.
        ASSERT_EQ(content.problems.size(), 1u);
        EXPECT_EQ(content.problems[0].line, 1);
    }
    // Only the header: nothing to show, and nothing wrong either.
    const MonitorLogContent empty = ParseMonitorLog(kHeader);
    EXPECT_TRUE(empty.samples.empty());
    EXPECT_TRUE(empty.problems.empty());
}

TEST(SamplesCsv, AHeaderRowIsoTimesAndTheReadoutTexts)
{
    Sample a;
    a.timeMs = LocalTimeMs(2026, 12, 24, 9, 0, 0, 5);
    // The export writes the readout's text and not the stored number, so 50.196 comes out as 50.
    a.values[static_cast<std::size_t>(Gauge::ThrottlePosition)] = 50.196;
    a.values[static_cast<std::size_t>(Gauge::ErrorFlags)] = 5;
    Sample b;
    b.timeMs = a.timeMs + 1000;
    b.values[static_cast<std::size_t>(Gauge::ControllerTemperature)] = 31.5;
    // The columns follow the order of this list. A gauge that a sample has no value for leaves its
    // field empty, so the commas still line up with the header.
    const std::string csv = SamplesCsv(
        {a, b}, {Gauge::ThrottlePosition, Gauge::ControllerTemperature, Gauge::ErrorFlags});
    EXPECT_EQ(csv, "Time,Throttle Position (%),Controller Temperature (\u00B0C),Error Flags\r\n"
                   "2026-12-24T09:00:00.005,50,,0x05\r\n"
                   "2026-12-24T09:00:01.005,,31.5,\r\n");
}

} // namespace
