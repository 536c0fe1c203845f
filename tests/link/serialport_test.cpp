/*
 * Drives CSerialPort on the slave end of a pseudo-terminal while the test plays the device at the
 * master end. The tests cover opening and exclusive use, bytes both ways, and the ways a blocked
 * read or write ends: timeout, stop, close, owner shutdown and hang-up. The reader loops rest on
 * one rule: Empty means try again, Failed means leave. The last tests set line settings and read
 * them back; the mapping to termios flags and that of COM names are checked without a device.
 */
#include "link/serialline.h"
#include "link/serialport.h"
#include "link/termiosflags.h"
#include "platform/autoresetevent.h"
#include "platform/tickcount.h"
#include "tests/support/eventually.h"
#include "tests/support/ptypair.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <poll.h>
#include <thread>
#include <vector>

using ReadResult = CSerialPort::ReadResult;

// GoogleTest finds this by argument-dependent lookup and uses it when a comparison of LineSettings
// fails, so it stays outside the unnamed namespace. The casts make small fields print as numbers,
// since a byte-sized integer would stream as a character.
void PrintTo(const LineSettings& s, std::ostream* os)
{
    *os << s.baudRate << " baud, " << int(s.byteSize) << " bits, parity " << int(s.parity)
        << ", stop " << int(s.stopBits) << ", xon/xoff " << s.outXonXoff << ", rts "
        << int(s.rtsControl);
}

namespace {

// Each test gets its own pair, so settings and unread bytes do not carry over. A failed check in
// SetUp keeps the test body from running.
class SerialPortTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty.Ok()); }

    // Reads what the far end received, waiting up to a second for it.
    std::vector<uint8_t> ReceivedAtFarEnd(std::size_t want)
    {
        // Bytes may arrive in several pieces, so this collects until there are enough or the time
        // is up. It may return fewer than asked for, or more if extra bytes came in the same read;
        // callers compare the whole vector, so both show as failures. Polling in steps of 50 ms
        // lets the deadline be checked again.
        std::vector<uint8_t> got;
        const uint64_t end = platform::TickCount() + 1000;
        while (got.size() < want && platform::TickCount() < end) {
            pollfd p{pty.Master(), POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                uint8_t buf[256];
                const ssize_t n = read(pty.Master(), buf, sizeof buf);
                if (n > 0)
                    got.insert(got.end(), buf, buf + n);
            }
        }
        return got;
    }

    // Outlives the ports in a test body, which are locals and are destroyed before the fixture.
    PtyPair pty;
};

} // namespace

TEST(DevicePath, ComNamesMapToTtyS)
{
    // The number drops by one, as COM1 is ttyS0, and only COM1 to COM9 are mapped, in either case.
    // COM10, COM0 and device paths come back as they were given.
    const std::pair<const char*, const char*> cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM2", "/dev/ttyS1"},
        {"com9", "/dev/ttyS8"},
        {"COM10", "COM10"},
        {"COM0", "COM0"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/pts/7", "/dev/pts/7"},
        {"", ""},
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(DevicePathFor(name), path) << name;
}

TEST_F(SerialPortTest, MissingDeviceLeavesPortClosed)
{
    CSerialPort port("/dev/does-not-exist");
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(port.GetPortName(), "/dev/does-not-exist");
}

TEST_F(SerialPortTest, NonTerminalIsRefused)
{
    // This device exists and can be opened as a file, so the refusal has to come from its not
    // being a terminal.
    CSerialPort port("/dev/null");
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SerialPortTest, DeviceIsNotShared)
{
    CSerialPort first(pty.SlavePath()), second(pty.SlavePath());
    ASSERT_TRUE(first.Open());
    EXPECT_FALSE(first.Open());  // already open by this port
    EXPECT_FALSE(second.Open()); // held by another
    EXPECT_FALSE(second.IsOpen());
    first.Close();
    // The same object that was refused above now opens, so a failed Open leaves nothing behind
    // that blocks a later try.
    EXPECT_TRUE(second.Open());
}

TEST_F(SerialPortTest, WriteOnClosedPortReturnsZero)
{
    CSerialPort port(pty.SlavePath());
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(port.Write(bytes, 3), 0);
    uint8_t b;
    // Failed and not Empty: a loop that reads on after Empty would otherwise never leave a closed
    // port.
    EXPECT_EQ(port.ReadByte(b), ReadResult::Failed);
}

TEST_F(SerialPortTest, BytesCrossTheLineUnchangedInBothDirections)
{
    CSerialPort port(pty.SlavePath());
    ASSERT_TRUE(port.Open());
    // 0x11/0x13 would be eaten and 0x0D turned into 0x0A by a cooked line.
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(port.Write(all.data(), 256), 256);
    EXPECT_EQ(ReceivedAtFarEnd(256), all);

    ASSERT_EQ(write(pty.Master(), all.data(), 256), 256);
    std::vector<uint8_t> read;
    uint8_t b;
    // Any Empty or Failed ends the loop early and shows up as a short vector below.
    while (read.size() < 256 && port.ReadByte(b) == ReadResult::Byte)
        read.push_back(b);
    EXPECT_EQ(read, all);
}

TEST_F(SerialPortTest, ReadWithNoDataEndsEmptyAfterTheTimeout)
{
    CSerialPort port(pty.SlavePath());
    ASSERT_TRUE(port.Open());
    port.SetReadTimeout(40);
    const uint64_t start = platform::TickCount();
    uint8_t b;
    EXPECT_EQ(port.ReadByte(b), ReadResult::Empty);
    // Only the lower bound is checked, as a busy machine may take longer.
    EXPECT_GE(platform::TickCount() - start, 40u);
}

TEST_F(SerialPortTest, CloseDuringPendingReadWaitsForTheReader)
{
    CSerialPort port(pty.SlavePath());
    ASSERT_TRUE(port.Open());
    std::atomic<bool> ended{false};
    std::atomic<int> empties{0};
    port.SetReadTimeout(20);
    ASSERT_TRUE(port.StartReader([&] {
        uint8_t b;
        for (;;) {
            const ReadResult r = port.ReadByte(b);
            if (r == ReadResult::Failed)
                break;
            if (r == ReadResult::Empty)
                ++empties;
        }
        ended = true;
        // Close ends this reader and the code is not kept: StopReader afterwards gives 0, not 7.
        return 7;
    }));
    // An empty read is followed by another one, not by the thread's end.
    testsupport::Eventually([&] { return empties.load() >= 2; }, 5000);
    ASSERT_GE(empties.load(), 2);
    EXPECT_FALSE(ended.load());
    // The reader sets its flag as its last act. Finding it set right after Close, with no waiting
    // in between, shows that Close returns only once the reader is done.
    EXPECT_TRUE(port.Close());
    EXPECT_TRUE(ended.load());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.StopReader(), 0); // nothing left to stop
}

TEST_F(SerialPortTest, StopReaderReturnsTheExitCodeAndPortStaysOpen)
{
    CSerialPort port(pty.SlavePath());
    ASSERT_TRUE(port.Open());
    ASSERT_TRUE(port.StartReader([&] {
        uint8_t b;
        while (port.ReadByte(b) != ReadResult::Failed) {
        }
        return 42;
    }));
    // The stop has to turn the reader's pending ReadByte into Failed while the port itself stays
    // open; the function's return value then comes back here.
    EXPECT_EQ(port.StopReader(), 42);
    EXPECT_TRUE(port.IsOpen());
    // A second reader is not ended by the first one's stop signal: it is
    // still there to read a byte that arrives later.
    std::atomic<bool> gotByte{false};
    ASSERT_TRUE(port.StartReader([&] {
        uint8_t b;
        ReadResult r;
        while ((r = port.ReadByte(b)) != ReadResult::Failed)
            if (r == ReadResult::Byte && b == 'z')
                gotByte = true;
        return 5;
    }));
    // Gives the second reader time to reach its read, so that a stop signal left over from the
    // first would end it before the byte is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(write(pty.Master(), "z", 1), 1);
    EXPECT_TRUE(testsupport::Eventually([&] { return gotByte.load(); }, 5000));
    EXPECT_EQ(port.StopReader(), 5);
}

TEST_F(SerialPortTest, SetPortNameClosesAndEndsTheReader)
{
    CSerialPort port(pty.SlavePath());
    ASSERT_TRUE(port.Open());
    std::atomic<bool> ended{false};
    port.StartReader([&] {
        uint8_t b;
        while (port.ReadByte(b) != ReadResult::Failed) {
        }
        ended = true;
        return 0;
    });
    EXPECT_TRUE(port.SetPortName("COM3"));
    EXPECT_TRUE(ended.load());
    EXPECT_FALSE(port.IsOpen());
    // The name comes back as it was set, not as the path /dev/ttyS2 that DevicePathFor makes of
    // it.
    EXPECT_EQ(port.GetPortName(), "COM3");
    // Released: someone else can have the device now.
    CSerialPort other(pty.SlavePath());
    EXPECT_TRUE(other.Open());
}

TEST_F(SerialPortTest, OwnerShutdownEndsPendingRead)
{
    CSerialPort port(pty.SlavePath());
    platform::AutoResetEvent shutdown;
    port.SetOwner(&shutdown);
    ASSERT_TRUE(port.Open());
    auto result = std::async(std::launch::async, [&] {
        uint8_t b;
        return port.ReadByte(b);
    });
    // The read must still be pending after 50 ms; otherwise its result could not be put down to
    // the shutdown below.
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    shutdown.Set();
    EXPECT_EQ(result.get(), ReadResult::Failed);
}

TEST_F(SerialPortTest, HangUpFailsTheReadInsteadOfSpinning)
{
    CSerialPort port(pty.SlavePath());
    ASSERT_TRUE(port.Open());
    auto result = std::async(std::launch::async, [&] {
        uint8_t b;
        ReadResult r;
        int empties = 0;
        // A hang-up reported as Empty would keep this loop turning, so the count must stay at 0:
        // Failed is the first thing the read reports.
        while ((r = port.ReadByte(b)) == ReadResult::Empty)
            ++empties;
        return std::make_pair(r, empties);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pty.HangUp();
    const auto [r, empties] = result.get();
    EXPECT_EQ(r, ReadResult::Failed);
    EXPECT_EQ(empties, 0);
    const uint8_t bytes[] = {1};
    EXPECT_EQ(port.Write(bytes, 1), 0);
}

TEST_F(SerialPortTest, WriteToALineThatTakesNothingEndsInBoundedTime)
{
    CSerialPort port(pty.SlavePath());
    ASSERT_TRUE(port.Open());
    LineSettings s;
    s.baudRate = 256000;
    // At 10 bits a byte, 40000 bytes take about 1.6 s at this rate and about 42 s at 9600, so a
    // wait that grows with the line time stays short.
    ASSERT_TRUE(port.SetLineSettings(s));
    // Nobody reads the far end, so the pty's buffer fills and stays full.
    std::vector<uint8_t> bytes(40000, 0x55); // more than a pty holds
    const int written = port.Write(bytes.data(), static_cast<int>(bytes.size()));
    // The result is the number of bytes the pty took before the write gave up, so a caller can
    // tell a partial write from a whole one.
    EXPECT_GT(written, 0);
    EXPECT_LT(written, static_cast<int>(bytes.size()));
}

TEST_F(SerialPortTest, ShutdownEndsABlockedWrite)
{
    CSerialPort port(pty.SlavePath());
    platform::AutoResetEvent shutdown;
    port.SetOwner(&shutdown);
    ASSERT_TRUE(port.Open());
    LineSettings fast;
    fast.baudRate = 256000;
    ASSERT_TRUE(port.SetLineSettings(fast));
    std::vector<uint8_t> fill(40000, 0x55);
    port.Write(fill.data(), static_cast<int>(fill.size())); // fills the pty
    auto result = std::async(
        std::launch::async, [&] { return port.Write(fill.data(), static_cast<int>(fill.size())); });
    // Shows that the second write is really blocked before the shutdown is signalled. It then
    // returns 0, because the full pty had no room for even one byte.
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    shutdown.Set();
    EXPECT_EQ(result.get(), 0);
}

TEST_F(SerialPortTest, LineSettingsRoundTrip)
{
    CSerialPort port(pty.SlavePath());
    EXPECT_FALSE(port.SetLineSettings(LineSettings{}));
    LineSettings s;
    EXPECT_FALSE(port.GetLineSettings(s));
    ASSERT_TRUE(port.Open());

    ASSERT_TRUE(port.GetLineSettings(s));
    EXPECT_EQ(s, LineSettings{}); // 9600 8N1, no flow control

    // Some of these, such as 14400, 28800 and 256000, are not among the rates POSIX names, yet
    // each must read back exactly and not as a near one.
    for (uint32_t rate : {110u, 300u, 600u, 1200u, 2400u, 4800u, 9600u, 14400u, 19200u, 28800u,
                          38400u, 56000u, 57600u, 115200u, 128000u, 256000u}) {
        LineSettings want;
        want.baudRate = rate;
        ASSERT_TRUE(port.SetLineSettings(want)) << rate;
        ASSERT_TRUE(port.GetLineSettings(s));
        EXPECT_EQ(s.baudRate, rate);
    }
    // Only stop bits and XON/XOFF vary here, because a pty keeps 8 bits and no parity. The other
    // frame shapes are checked on the flags alone in the next test.
    for (uint8_t stop : {0, 2})
        for (bool xonXoff : {false, true}) {
            LineSettings want;
            want.stopBits = stop;
            want.outXonXoff = xonXoff;
            ASSERT_TRUE(port.SetLineSettings(want));
            ASSERT_TRUE(port.GetLineSettings(s));
            EXPECT_EQ(s, want);
        }
}

TEST(SerialLine, EveryFrameShapeMapsToTermiosAndBack)
{
    // A line left with CTS flow control by another program loses it.
    const serialline::TermiosFlags base{CRTSCTS, IXANY | IXOFF, 9600};
    for (uint8_t size = 5; size <= 8; ++size)
        for (uint8_t parity = 0; parity <= 4; ++parity)
            for (uint8_t stop : {0, 2})
                for (uint8_t rts = 0; rts <= 3; ++rts) {
                    LineSettings want;
                    want.baudRate = 28800;
                    want.byteSize = size;
                    want.parity = parity;
                    want.stopBits = stop;
                    want.rtsControl = rts;
                    // Switches XON/XOFF with the frame shape instead of adding a loop: 5 bits with
                    // parity 1 has it on, 5 bits with parity 2 has it off.
                    want.outXonXoff = (size + parity) % 2 == 0;
                    const serialline::TermiosFlags flags = serialline::Encode(want, base);
                    EXPECT_EQ(flags.cflag & CRTSCTS, 0u) << "RTS mode " << int(rts);
                    EXPECT_EQ(flags.iflag & (IXANY | IXOFF), 0u);
                    // The RTS mode is not in the flags; the modem lines hold it.
                    want.rtsControl = 0;
                    EXPECT_EQ(serialline::Decode(flags), want);
                }
}

TEST_F(SerialPortTest, EveryRtsModeReadsBackAndNoneHoldsOutputForCts)
{
    CSerialPort port(pty.SlavePath());
    ASSERT_TRUE(port.Open());
    // Mode 2 comes first and last, so it is entered both from a fresh opening and from another
    // mode.
    for (uint8_t rts : {2, 0, 1, 2}) {
        SCOPED_TRACE(int(rts));
        LineSettings want;
        want.baudRate = 19200;
        want.rtsControl = rts;
        ASSERT_TRUE(port.SetLineSettings(want));
        LineSettings now;
        ASSERT_TRUE(port.GetLineSettings(now));
        EXPECT_EQ(now, want);

        termios t{};
        // Asks the terminal itself through the pair's descriptor, so the check does not rest on
        // what the port says of its own settings.
        ASSERT_EQ(tcgetattr(pty.SlaveHold(), &t), 0);
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(t.c_iflag & IXON, 0u);

        const uint8_t request[] = {0x5B, 0x02, 0x07, 0, 0, 0, 0x9C};
        EXPECT_EQ(port.Write(request, sizeof request), 7);
        EXPECT_EQ(ReceivedAtFarEnd(7), std::vector<uint8_t>(request, request + 7));
    }
    // A new opening starts from RTS low again.
    port.Close();
    ASSERT_TRUE(port.Open());
    LineSettings now;
    ASSERT_TRUE(port.GetLineSettings(now));
    // The loop ended in mode 2, so a 0 here cannot be left over from it.
    EXPECT_EQ(now.rtsControl, 0);
}

TEST_F(SerialPortTest, SettingsTheLineCannotTakeAreRefusedAndChangeNothing)
{
    CSerialPort port(pty.SlavePath());
    ASSERT_TRUE(port.Open());
    LineSettings before;
    // Values other than the defaults, so a refusal that reset the line to 9600 with one stop bit
    // would be noticed.
    before.baudRate = 19200;
    before.stopBits = 2;
    ASSERT_TRUE(port.SetLineSettings(before));

    // Changes one field of a copy of the working settings, so each refusal has a single cause.
    auto with = [&](auto change) {
        LineSettings s = before;
        change(s);
        return s;
    };
    // Seven bits, parity 3 and RTS mode 3 pass through Encode in the test above, so here it is the
    // device that rules them out. tcsetattr may report success when it made only some of the
    // changes, so its result alone does not show that a line took them.
    const LineSettings refused[] = {
        with([](LineSettings& s) { s.stopBits = 1; }), // one and a half
        with([](LineSettings& s) { s.byteSize = 4; }),
        with([](LineSettings& s) { s.byteSize = 9; }),
        with([](LineSettings& s) { s.parity = 5; }),
        with([](LineSettings& s) { s.baudRate = 0; }),
        with([](LineSettings& s) { s.rtsControl = 3; }), // a pty has no RS-485 mode
        with([](LineSettings& s) { s.byteSize = 7; }), // a pty keeps 8 bits, no parity
        with([](LineSettings& s) { s.parity = 3; }),
        with([](LineSettings& s) { s.rtsControl = 4; }),
    };
    for (const LineSettings& s : refused) {
        EXPECT_FALSE(port.SetLineSettings(s));
        LineSettings now;
        ASSERT_TRUE(port.GetLineSettings(now));
        // Checked after every refusal, so a setting that was half applied must have been put back
        // before the next one is tried.
        EXPECT_EQ(now, before);
    }
}
