// Runs inside the driver test guest (scripts/test-drivers): the line
// settings the port dialog offers, applied through CSerialPort to a real
// 16550 UART (8250 driver) and a real FTDI adapter (ftdi_sio), read back
// from the port and from the kernel's own termios.
#include "link/serialport.h"
#include "presenters/portchoices.h"
#include "tests/drivers/kernelline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Driver {
    const char* name; // the device under /dev
    // The highest rate the driver keeps: the emulated 16550's 1.8432 MHz
    // clock divided by 16; the FTDI chip's 3 MHz base.
    uint32_t maxRate;
    // ftdi_sio puts the old size back when asked for 6 data bits (its chips
    // have no such framing) and keeps 5, 7 and 8; the 8250 takes all of 5-8.
    bool takesSixBits;
};

const Driver kDrivers[] = {{"ttyS1", 115200, true}, {"ttyUSB0", 3000000, false}};

struct LineCase {
    std::string name;
    LineSettings settings;
};

LineSettings With(uint32_t rate, int bits, int parity, int stop, bool xon, int rts)
{
    LineSettings s;
    s.baudRate = rate;
    s.byteSize = static_cast<uint8_t>(bits);
    s.parity = static_cast<uint8_t>(parity);
    s.stopBits = static_cast<uint8_t>(stop);
    s.outXonXoff = xon;
    s.rtsControl = static_cast<uint8_t>(rts);
    return s;
}

// One setting away from 9600 8N1 at a time: every rate of the dialog's
// table, every data bits, parity, stop bits, RTS mode and Xon/Xoff choice;
// then a few together, and what no driver here takes.
std::vector<LineCase> LineCases()
{
    std::vector<LineCase> cases;
    for (uint32_t rate : kBaudRateTable)
        cases.push_back({"rate" + std::to_string(rate), With(rate, 8, 0, 0, false, 0)});
    for (int bits = 5; bits <= 8; ++bits)
        cases.push_back({"bits" + std::to_string(bits), With(9600, bits, 0, 0, false, 0)});
    const char* parities[] = {"none", "odd", "even"};
    for (int parity = 0; parity <= 2; ++parity)
        cases.push_back(
            {std::string("parity_") + parities[parity], With(9600, 8, parity, 0, false, 0)});
    cases.push_back({"stop1", With(9600, 8, 0, 0, false, 0)});
    cases.push_back({"stop2", With(9600, 8, 0, 2, false, 0)});
    const char* modes[] = {"disabled", "enabled", "handshake", "toggle"};
    for (int rts = 0; rts <= 3; ++rts)
        cases.push_back({std::string("rts_") + modes[rts], With(9600, 8, 0, 0, false, rts)});
    cases.push_back({"xonxoff", With(9600, 8, 0, 0, true, 0)});
    cases.push_back({"xonxoff_rts_handshake", With(9600, 8, 0, 0, true, 2)});
    cases.push_back({"b1200_7O2", With(1200, 7, 1, 2, false, 0)});
    cases.push_back({"b57600_7E1_xonxoff", With(57600, 7, 2, 0, true, 2)});
    cases.push_back({"b110_5N2", With(110, 5, 0, 2, false, 1)});
    cases.push_back({"stop1_5", With(9600, 8, 0, 1, false, 0)});
    return cases;
}

// Whether the driver (and the tool) should take the settings.
bool Takes(const Driver& driver, const LineSettings& s)
{
    if (s.stopBits == 1) // one and a half: the tool never asks a line for it
        return false;
    if (s.rtsControl == 3) // neither a plain 16550 nor ftdi_sio has an RS-485 mode
        return false;
    if (s.baudRate > driver.maxRate)
        return false;
    if (s.byteSize == 6 && !driver.takesSixBits)
        return false;
    return true;
}

// What the kernel should hold once the tool has applied the settings.
kernelline::State KernelStateFor(const LineSettings& s, bool hasModemLines)
{
    kernelline::State k;
    k.speed = s.baudRate;
    k.dataBits = s.byteSize;
    k.parity = "NOE"[s.parity];
    k.stopBits = s.stopBits == 2 ? 2 : 1;
    k.outXonXoff = s.outXonXoff;
    k.raw = true;
    if (hasModemLines)
        k.rts = s.rtsControl == 1 || s.rtsControl == 2;
    return k;
}

std::string DevicePath(const Driver& driver)
{
    return std::string("/dev/") + driver.name;
}

class LineSettingsTest : public ::testing::TestWithParam<std::tuple<Driver, LineCase>> {};

// Before each case the line is put at a setting of its own, so that a
// refused setting shows whether it left the line as it was.
const LineSettings kBefore = With(4800, 7, 2, 2, true, 1);

// The kernel's side of the tool's own descriptor of the device, found
// among this process's open files: a second open of the device would raise
// RTS and DTR again, as the tty layer does on every open.
class KernelView {
public:
    explicit KernelView(const std::string& path)
    {
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            if (std::filesystem::read_symlink(entry.path(), error) == path)
                m_fd = std::stoi(entry.path().filename().string());
        }
    }
    std::optional<kernelline::State> Read() const
    {
        return m_fd < 0 ? std::nullopt : kernelline::Read(m_fd);
    }

private:
    int m_fd = -1;
};

TEST_P(LineSettingsTest, AppliedAndReadBackFromPortAndKernel)
{
    const auto& [driver, lineCase] = GetParam();
    const LineSettings& wanted = lineCase.settings;
    CSerialPort port(DevicePath(driver));
    ASSERT_TRUE(port.Open());
    KernelView kernel(DevicePath(driver));
    ASSERT_TRUE(port.SetLineSettings(kBefore));
    const std::optional<kernelline::State> before = kernel.Read();
    ASSERT_TRUE(before);
    const bool hasModemLines = before->rts.has_value();
    ASSERT_EQ(*before, KernelStateFor(kBefore, hasModemLines)) << kernelline::Describe(*before);

    const bool takes = Takes(driver, wanted);
    EXPECT_EQ(port.SetLineSettings(wanted), takes);

    LineSettings fromPort;
    ASSERT_TRUE(port.GetLineSettings(fromPort));
    const std::optional<kernelline::State> after = kernel.Read();
    ASSERT_TRUE(after);
    const LineSettings& expected = takes ? wanted : kBefore;
    EXPECT_EQ(fromPort, expected) << "port reads " << fromPort.baudRate << " "
                                  << int(fromPort.byteSize) << " parity " << int(fromPort.parity)
                                  << " stop " << int(fromPort.stopBits) << " xon "
                                  << fromPort.outXonXoff << " rts " << int(fromPort.rtsControl);
    const kernelline::State expectedKernel = KernelStateFor(expected, hasModemLines);
    EXPECT_EQ(*after, expectedKernel) << "kernel holds " << kernelline::Describe(*after) << ", not "
                                      << kernelline::Describe(expectedKernel);
}

std::string CaseName(const ::testing::TestParamInfo<LineSettingsTest::ParamType>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Drivers, LineSettingsTest,
                         ::testing::Combine(::testing::ValuesIn(kDrivers),
                                            ::testing::ValuesIn(LineCases())),
                         CaseName);

class LeftByAnotherProgramTest : public ::testing::TestWithParam<Driver> {};

// Another program left the line at 1200 7O2 with CTS flow control, modem
// control and a cooked line discipline; the tool's Open gives it back its
// own raw 9600 8N1 without flow control.
TEST_P(LeftByAnotherProgramTest, OpenGivesTheToolsSettings)
{
    const Driver& driver = GetParam();
    ASSERT_TRUE(kernelline::LeaveAsAnotherProgram(DevicePath(driver), 1200, 7, 'O', 2));
    CSerialPort port(DevicePath(driver));
    ASSERT_TRUE(port.Open());
    KernelView kernel(DevicePath(driver));
    const std::optional<kernelline::State> state = kernel.Read();
    ASSERT_TRUE(state);
    LineSettings fromPort;
    ASSERT_TRUE(port.GetLineSettings(fromPort));
    EXPECT_EQ(fromPort, LineSettings{});
    const kernelline::State expected = KernelStateFor(LineSettings{}, state->rts.has_value());
    EXPECT_EQ(*state, expected) << "kernel holds " << kernelline::Describe(*state) << ", not "
                                << kernelline::Describe(expected);
}

std::string DriverName(const ::testing::TestParamInfo<Driver>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Drivers, LeftByAnotherProgramTest, ::testing::ValuesIn(kDrivers),
                         DriverName);

} // namespace
