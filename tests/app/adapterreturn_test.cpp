// A USB adapter pulled out and plugged in again while the window runs: the
// port list the window asks changes as the kernel's would, and the
// simulated controller comes back on a new pty. The same adapter (the same
// ids and serial number, or without one the same USB port) is opened again
// by itself with the line in force, the status bar says so, and a poll of
// the Monitor page goes on; another adapter is left alone; a write that
// failed on the gone line is not written again.
#include "app/framestatusbar.h"
#include "pages/control.h"
#include "pages/monitor.h"
#include "pages/propsheet.h"
#include "tests/app/framefixture.h"
#include "tests/support/fakesysfs.h"
#include "widgets/controlid.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gmock/gmock.h>

#include <filesystem>
#include <thread>

using apptest::Control;
using apptest::FrameTest;
using apptest::WaitUntil;

namespace {

PresentPort Adapter(const std::string& path, const std::string& serial, const std::string& usbPort)
{
    PresentPort port{path, "FT232R USB UART", "FTDI", serial, 0x0403, 0x6001, "usb"};
    port.usbPortPath = usbPort;
    return port;
}

class AdapterReturnTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        StoreSimPort();
        // Every box is recorded and answered.
        QObject::connect(&m_boxWatch, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back(box->text().toStdString());
                box->accept();
            }
        });
        m_boxWatch.start(5);
    }

    void TearDown() override
    {
        m_boxWatch.stop();
        FrameTest::TearDown();
    }

    // The window started on the adapter the list names at sim's pty; the
    // device tree has the pty hang below a USB interface, as an adapter's
    // tty does.
    void StartOn(const std::string& serial, const std::string& usbPort)
    {
        ASSERT_TRUE(sysfs.Ok());
        PlantUsbTty(usbPort);
        present = {{"/dev/ttyS0", "", "", "", {}, {}, "native"},
                   Adapter(sim.SlavePath(), serial, usbPort)};
        frame = new CMainFrame;
        frame->SetPortLister([this] { return present; });
        ASSERT_TRUE(frame->LoadFrame());
        frame->show();
        ASSERT_TRUE(WaitUntil([&] { return sim.ReplyCount() >= apptest::kFirstRefreshReads; }));
    }

    // The adapter pulled: gone from the list, its line hung up.
    void Pull()
    {
        const std::string path = sim.SlavePath();
        present.pop_back();
        sim.Stop();
        ASSERT_TRUE(WaitUntil([&] {
            return PortText() == path + ": lost (the cable or adapter went away)";
        })) << PortText();
    }

    // An adapter plugged in: the controller on a new pty, listed so.
    std::string PlugIn(const std::string& serial, const std::string& usbPort)
    {
        sim.ClearTrace();
        std::string error;
        EXPECT_TRUE(sim.Start(&error)) << error;
        PlantUsbTty(usbPort);
        present.push_back(Adapter(sim.SlavePath(), serial, usbPort));
        return sim.SlavePath();
    }

    void PlantUsbTty(const std::string& usbPort)
    {
        sysfs.SetUsbPort(std::filesystem::path(sim.SlavePath()).filename().string(),
                         usbPort.empty() ? "1-9" : usbPort);
    }

    std::string PortText() const { return frame->Status().PortText().toStdString(); }
    std::string CameBack(const std::string& path) const
    {
        return path + ": open again, 9600 8N1 (the adapter came back)";
    }

    FakeSysfs sysfs;
    std::vector<PresentPort> present;
    std::vector<std::string> boxes;

private:
    QTimer m_boxWatch;
};

TEST_F(AdapterReturnTest, TheSameAdapterIsOpenedAgainAndAMonitorPollGoesOn)
{
    StartOn("A10K1ABC", "1-1");
    CPropSheet& pages = frame->Sheet();
    pages.SetActivePage(2);
    CMonitor& monitor = pages.MonitorPage();
    Control<QPushButton>(monitor, monitorpage::kSelectAll).click();
    Control<QRadioButton>(monitor, monitorpage::kIntervalButtons[0]).click();
    QPushButton& start = Control<QPushButton>(monitor, monitorpage::kStart);
    // A poll that meets the gone line waits long for its reply: the adapter
    // is back before the poll would give up.
    frame->Link().SetRetryDelay(5000);
    start.click();
    const std::size_t polled = sim.RequestCount();
    ASSERT_TRUE(WaitUntil([&] { return sim.RequestCount() >= polled + 20; }));

    Pull();
    // On another USB port, so under another name as the kernel would give.
    const std::string path = PlugIn("A10K1ABC", "1-2");
    ASSERT_TRUE(WaitUntil([&] { return PortText() == CameBack(path); })) << PortText();
    EXPECT_EQ(frame->Link().PortName(), path);
    EXPECT_EQ(frame->Link().GetLineState(), LineState::Open);
    // The polls go on, on the line that came back.
    EXPECT_TRUE(WaitUntil([&] { return sim.ReplyCount() >= 20; })) << sim.ReplyCount();
    EXPECT_EQ(start.text(), QStringLiteral("St&op"));
    EXPECT_THAT(boxes, testing::IsEmpty());
    start.click();
}

struct OtherCase {
    const char* name;
    std::string lostSerial, lostUsbPort;
    std::string backSerial, backUsbPort;
    bool takenUp;
};

void PrintTo(const OtherCase& c, std::ostream* os)
{
    *os << c.name;
}

class AdapterReturnOtherTest : public AdapterReturnTest,
                               public testing::WithParamInterface<OtherCase> {};

TEST_P(AdapterReturnOtherTest, OnlyTheSameAdapterIsTakenUp)
{
    const OtherCase& c = GetParam();
    StartOn(c.lostSerial, c.lostUsbPort);
    Pull();
    const std::string path = PlugIn(c.backSerial, c.backUsbPort);
    if (c.takenUp) {
        ASSERT_TRUE(WaitUntil([&] { return PortText() == CameBack(path); })) << PortText();
        return;
    }
    // Several looks at the list go by; the window keeps saying the line is
    // lost and sends nothing to the other adapter.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(frame->Link().GetLineState(), LineState::Lost);
    EXPECT_THAT(PortText(), testing::EndsWith(": lost (the cable or adapter went away)"));
    EXPECT_EQ(sim.RequestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, AdapterReturnOtherTest,
    testing::Values(OtherCase{"AnotherSerialNumber", "A10K1ABC", "1-1", "A10K1ABD", "1-1", false},
                    OtherCase{"NoSerialSameUsbPort", "", "1-1.4", "", "1-1.4", true},
                    OtherCase{"NoSerialAnotherUsbPort", "", "1-1.4", "", "1-1.3", false}),
    [](const testing::TestParamInfo<OtherCase>& p) { return std::string(p.param.name); });

// A write that failed on the gone line stays failed: once the adapter is
// back, nothing is written by itself.
TEST_F(AdapterReturnTest, AWriteThatFailedIsNotDoneAgain)
{
    StartOn("A10K1ABC", "1-1");
    Pull();
    frame->Link().SetRetryDelay(20);
    CControl& page = frame->Sheet().ControlPage();
    Control<QCheckBox>(page, controlpanel::kPlugBrake).click();
    Control<QPushButton>(page, controlpanel::kSet).click();
    ASSERT_TRUE(WaitUntil([&] { return !boxes.empty(); }));
    EXPECT_THAT(boxes, testing::Contains("Motor controller is not responding"));

    const std::string path = PlugIn("A10K1ABC", "1-2");
    ASSERT_TRUE(WaitUntil([&] { return PortText() == CameBack(path); })) << PortText();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (const sim::TraceEntry& e : sim.Trace())
        if (e.kind == sim::TraceEntry::Kind::Request && e.bytes.size() > 1) {
            EXPECT_NE(e.bytes[1], 1) << "a FLASH write went out";
            EXPECT_NE(e.bytes[1], 3) << "an EEPROM write went out";
        }
}

// A line that is no USB adapter (a built-in port, a pty) is never looked
// up: the port list opens every built-in port to learn of it.
TEST_F(AdapterReturnTest, ALineOnNoUsbAdapterIsNotLookedUpNorWaitedFor)
{
    present = {Adapter(sim.SlavePath(), "A10K1ABC", "1-1")};
    int asked = 0;
    frame = new CMainFrame;
    frame->SetPortLister([&] {
        ++asked;
        return present;
    });
    ASSERT_TRUE(frame->LoadFrame());
    frame->show();
    ASSERT_TRUE(WaitUntil([&] { return sim.ReplyCount() >= apptest::kFirstRefreshReads; }));
    Pull();
    PlugIn("A10K1ABC", "1-1");
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    while (std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(frame->Link().GetLineState(), LineState::Lost);
    EXPECT_EQ(sim.RequestCount(), 0u);
}

} // namespace
