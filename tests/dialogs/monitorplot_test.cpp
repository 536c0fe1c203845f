// The Monitor Plot window offscreen: what it keeps of the polls, how seldom
// it repaints, pause, a monitor log read back, and its exports.
#include "dialogs/monitorplot.h"
#include "monitor/poll.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/messageboxcatcher.h"
#include "tests/support/scratchdir.h"
#include "widgets/plotview.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

namespace {

PollFields Fields(std::initializer_list<std::pair<Gauge, const char*>> texts)
{
    PollFields fields;
    for (const auto& [gauge, text] : texts) {
        fields.text[static_cast<std::size_t>(gauge)] = text;
        fields.shown.set(static_cast<std::size_t>(gauge));
    }
    return fields;
}

class MonitorPlotTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        plot.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    }

    ScratchDir dir;
    MessageBoxCatcher boxes;
    CMonitorPlot plot;
};

} // namespace

TEST_F(MonitorPlotTest, PollsBecomeStripsAndAFlurryOfThemOneRepaint)
{
    EXPECT_TRUE(plot.View().StripTitles().empty());
    QTest::qWait(100);
    const int before = plot.Paints();
    for (int i = 0; i < 200; ++i)
        plot.AddPoll(Fields({{Gauge::ThrottlePosition, "50"},
                             {Gauge::OutputCurrent, "120.0"},
                             {Gauge::BatteryCurrent, "60.2"},
                             {Gauge::ErrorFlags, "0x05"}}));
    QTest::qWait(3 * CMonitorPlot::kFrameMs);
    EXPECT_EQ(plot.Samples().size(), 200u);
    EXPECT_GE(plot.Paints() - before, 1);
    EXPECT_LE(plot.Paints() - before, 3); // coalesced, not one per poll
    EXPECT_EQ(plot.View().StripTitles(),
              (std::vector<QString>{"Throttle Position (%)", "Current (Amps)", "Error Flags"}));
    EXPECT_EQ(plot.Samples().back().Value(Gauge::ErrorFlags), 5.0);
}

TEST_F(MonitorPlotTest, PausedItKeepsThePollsButDrawsNone)
{
    plot.AddPoll(Fields({{Gauge::ThrottlePosition, "50"}}));
    plot.SetPaused(true);
    QTest::qWait(3 * CMonitorPlot::kFrameMs);
    const int before = plot.Paints();
    plot.AddPoll(Fields({{Gauge::ThrottlePosition, "60"}}));
    QTest::qWait(3 * CMonitorPlot::kFrameMs);
    EXPECT_EQ(plot.Paints(), before);
    EXPECT_EQ(plot.Samples().size(), 2u);
    plot.SetPaused(false);
    EXPECT_FALSE(plot.IsPaused());
}

TEST_F(MonitorPlotTest, AMonitorLogIsShownWithItsBadLinesReported)
{
    const std::string path = dir.File("Monitor.log");
    ScratchDir::Write(path, std::string(kMonitorLogHeader) + "\r\n" +
                                "05/14/03 09:31:07.250  50,31.5,36.2,120.0,60.2,0x00\r\n" +
                                "05/14/03 09:31:08.250  oops\r\n" +
                                "05/14/03 09:31:09.250  52,31.6,36.1,121.0,62.9,0x00\r\n");
    ASSERT_TRUE(plot.OpenLog(QString::fromStdString(path)));
    EXPECT_EQ(plot.Samples().size(), 2u);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].contains("line 3: ")) << boxes.Texts()[0].toStdString();
    EXPECT_EQ(plot.View().StripTitles().size(), 5u);
    // Live polls go on being kept meanwhile, and come back.
    plot.AddPoll(Fields({{Gauge::ThrottlePosition, "10"}}));
    plot.ShowLive();
    EXPECT_EQ(plot.Samples().size(), 1u);

    boxes.Clear();
    for (const std::string& bad : {std::string(), std::string("not a log\r\n")}) {
        ScratchDir::Write(path, bad);
        EXPECT_FALSE(plot.OpenLog(QString::fromStdString(path)));
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_TRUE(boxes.Texts()[0].contains("line 1: ")) << boxes.Texts()[0].toStdString();
        boxes.Clear();
    }
    EXPECT_FALSE(plot.OpenLog(QString::fromStdString(dir.File("missing.log"))));
    EXPECT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(plot.Samples().size(), 1u); // still the live polls
}

// A FIFO would hold Open Log... until a writer came, /dev/zero would be
// read until memory ran out: each is refused in the box a bad file gets,
// and the live polls stay.
TEST_F(MonitorPlotTest, AFifoOrADeviceIsRefusedAsNotARegularFile)
{
    plot.AddPoll(Fields({{Gauge::ThrottlePosition, "10"}}));
    GuardedFifo fifo(dir.File("Monitor.log"));
    ASSERT_TRUE(fifo.Ok());
    // /dev/zero comes last, and only after the others were refused: read,
    // it would fill the memory instead of failing the test.
    for (const std::string& path :
         {fifo.Path(), std::string("/dev/null"), std::string("/dev/zero")}) {
        if (HasFailure())
            break;
        SCOPED_TRACE(path);
        boxes.Clear();
        EXPECT_FALSE(plot.OpenLog(QString::fromStdString(path)));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text.toStdString(), path + ": not a regular file");
        EXPECT_EQ(boxes.Boxes()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(plot.Samples().size(), 1u);
    }
}

TEST_F(MonitorPlotTest, WhatItShowsIsSavedAsPngAndCsv)
{
    plot.AddPoll(Fields({{Gauge::BatteryVoltage, "36.2"}, {Gauge::ErrorFlags, "0x00"}}));
    plot.AddPoll(Fields({{Gauge::BatteryVoltage, "36.1"}}));
    QTest::qWait(3 * CMonitorPlot::kFrameMs);

    const std::string csvPath = dir.File("plot.csv");
    ASSERT_TRUE(plot.SaveCsv(QString::fromStdString(csvPath)));
    const std::string csv = ScratchDir::Read(csvPath);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "Time,Battery Voltage (Volts),Error Flags");
    EXPECT_NE(csv.find(",36.2,0x00\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",36.1,\r\n"), std::string::npos) << csv;

    const std::string pngPath = dir.File("plot.png");
    ASSERT_TRUE(plot.SavePng(QString::fromStdString(pngPath)));
    const QImage image(QString::fromStdString(pngPath));
    EXPECT_EQ(image.size(), plot.View().size());
    EXPECT_FALSE(plot.SaveCsv(QString::fromStdString(dir.File("no-such-dir/plot.csv"))));
}

// A save that fails on the way (the new file reaches the size the process
// may write, as on a full disk) leaves the old file as it was, and nothing
// beside it; one that succeeds replaces it.
TEST_F(MonitorPlotTest, ASaveThatFailsLeavesTheOldFileAndOneThatSucceedsReplacesIt)
{
    plot.AddPoll(Fields({{Gauge::BatteryVoltage, "36.2"}, {Gauge::ErrorFlags, "0x00"}}));
    QTest::qWait(3 * CMonitorPlot::kFrameMs);
    using Save = bool (CMonitorPlot::*)(const QString&, QString*);
    const std::pair<const char*, Save> saves[] = {{"plot.csv", &CMonitorPlot::SaveCsv},
                                                  {"plot.png", &CMonitorPlot::SavePng}};
    for (const auto& [name, save] : saves) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        const std::string old = "the old file, whole\r\n";
        ScratchDir::Write(path, old);
        QString reason;
        {
            const FileSizeLimit full(16);
            EXPECT_FALSE((plot.*save)(QString::fromStdString(path), &reason));
        }
        EXPECT_EQ(reason.toStdString(), path + ": File too large");
        EXPECT_EQ(ScratchDir::Read(path), old);
        EXPECT_EQ(dir.Entries(), std::set<std::string>{name});

        ASSERT_TRUE((plot.*save)(QString::fromStdString(path), &reason));
        const std::string saved = ScratchDir::Read(path);
        EXPECT_NE(saved, old);
        EXPECT_EQ(saved.substr(0, 4), name == std::string("plot.csv") ? "Time" : "\x89PNG");
        EXPECT_EQ(dir.Entries(), std::set<std::string>{name});
        std::filesystem::remove(path);
    }
}
