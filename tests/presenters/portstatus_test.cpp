// The port's state in the words of the window's status bar.
#include "link/portname.h"
#include "presenters/portstatus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Hands PortStatus values built in memory to PortStatusText and compares the complete text, so
// even a changed comma fails. The helpers start from Open or Closed and set just the fields that
// make their state; the table at the end pairs each state with its words, and one parameterized
// test runs through it. The name of a case also becomes part of its test's name, so it must be
// unique and hold only letters, digits and underscores.
struct StatusCase {
    const char* name;
    PortStatus status;
    std::string text;
};

// Without a line argument the state carries the default settings, which the texts show as 9600
// 8N1.
PortStatus Open(const char* name, LineSettings line = {})
{
    PortStatus s;
    s.portName = name;
    s.open = true;
    s.line = line;
    return s;
}

// The open flag stays at its default and the error gives the reason. The group matters to the
// no-permission texts; when it is left out, they name dialout.
PortStatus Closed(const char* name, PortOpenError error, std::string group = "")
{
    PortStatus s;
    s.portName = name;
    s.outcome.error = error;
    s.deviceGroup = std::move(group);
    return s;
}

// The arguments come in the order the text shows them. Line(19200, 7, 2, 2) reads 19200 7E2 and
// Line(2400, 8, 3, 1) reads 2400 8M1.5, so a stop value of 1 means one and a half, and 0 means
// one. Swapped arguments would still compile.
LineSettings Line(uint32_t rate, uint8_t bits, uint8_t parity, uint8_t stop)
{
    LineSettings line;
    line.baudRate = rate;
    line.byteSize = bits;
    line.parity = parity;
    line.stopBits = stop;
    return line;
}

// The open flag stays set on purpose of the case: the text must say lost and not open, so the lost
// flag has to win.
PortStatus Lost(const char* name = "/dev/ttyUSB0")
{
    PortStatus s = Open(name);
    s.lost = true;
    return s;
}

// The detail is expected word for word after "closed, ", so the advice on valid names comes from
// the outcome and not from PortStatusText.
PortStatus BadName()
{
    PortStatus s = Closed("tcp://bench-7:4001", PortOpenError::BadName);
    s.outcome.detail = "unknown kind of port tcp://: use rfc2217://HOST:PORT or socket://HOST:PORT";
    return s;
}

PortStatus CameBack()
{
    PortStatus s = Open("/dev/ttyUSB1");
    s.cameBack = true;
    return s;
}

// The port counts as open in spite of the refusal, and the text shows the settings held in the
// line field with the refusal added in brackets.
PortStatus Refused()
{
    PortStatus s = Open("/dev/pts/4");
    s.outcome.settingsRefused = true;
    return s;
}

PortStatus Other()
{
    PortStatus s = Closed("/dev/ttyUSB0", PortOpenError::Other);
    s.outcome.detail = "Input/output error";
    return s;
}

// GoogleTest finds this through the argument's namespace, so it must stay in the same one as
// StatusCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class PortStatusTest : public testing::TestWithParam<StatusCase> {};

} // namespace

TEST_P(PortStatusTest, SaysThePortAndItsState)
{
    EXPECT_EQ(PortStatusText(GetParam().status), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    States, PortStatusTest,
    testing::Values(
        StatusCase{"Open", Open("/dev/ttyUSB0"), "/dev/ttyUSB0: open, 9600 8N1"},
        StatusCase{"OpenComName", Open("COM2", Line(19200, 7, 2, 2)),
                   PortWithDevice("COM2") + ": open, 19200 7E2"},
        StatusCase{"MarkAndOneAndAHalf", Open("/dev/ttyS3", Line(2400, 8, 3, 1)),
                   "/dev/ttyS3: open, 2400 8M1.5"},
        StatusCase{"Refused", Refused(),
                   "/dev/pts/4: open, 9600 8N1 (the chosen settings were refused)"},
        StatusCase{"NotFound", Closed("COM2", PortOpenError::NoSuchDevice),
                   PortWithDevice("COM2") + ": closed, not found"},
        StatusCase{"Busy", Closed("/dev/ttyUSB0", PortOpenError::InUse),
                   "/dev/ttyUSB0: closed, busy (another program holds it)"},
        StatusCase{"NoPermission", Closed("/dev/ttyACM0", PortOpenError::NoPermission, "uucp"),
                   "/dev/ttyACM0: closed, no permission (join the group uucp)"},
        StatusCase{"NoPermissionGroupUnknown", Closed("/dev/ttyACM0", PortOpenError::NoPermission),
                   "/dev/ttyACM0: closed, no permission (join the group dialout)"},
        StatusCase{"NotASerialLine", Closed("/dev/null", PortOpenError::NotSerialLine),
                   "/dev/null: closed, not a serial line"},
        StatusCase{"SystemConsole", Closed("COM1", PortOpenError::SystemConsole),
                   PortWithDevice("COM1") + ": closed, it is the system console"},
        StatusCase{"OtherReason", Other(), "/dev/ttyUSB0: closed, Input/output error"},
        StatusCase{"Lost", Lost(), "/dev/ttyUSB0: lost (the cable or adapter went away)"},
        StatusCase{"CameBack", CameBack(),
                   "/dev/ttyUSB1: open again, 9600 8N1 (the adapter came back)"},
        StatusCase{"NoName", Closed("", PortOpenError::NoSuchDevice),
                   "(no port named): closed, not found"},
        StatusCase{"Rfc2217Open", Open("rfc2217://bench-7:4001", Line(19200, 8, 0, 0)),
                   "rfc2217://bench-7:4001: open, 19200 8N1"},
        StatusCase{"SocketOpen", Open("socket://bench-7:4001"),
                   "socket://bench-7:4001: open (the server's line settings)"},
        StatusCase{"NetworkLost", Lost("socket://[::1]:4001"),
                   "socket://[::1]:4001: lost (the connection went away)"},
        StatusCase{"NoSuchHost", Closed("rfc2217://bench-7:4001", PortOpenError::NoSuchHost),
                   "rfc2217://bench-7:4001: closed, no such host"},
        StatusCase{"ConnectionRefused",
                   Closed("rfc2217://bench-7:4001", PortOpenError::ConnectionRefused),
                   "rfc2217://bench-7:4001: closed, connection refused"},
        StatusCase{"NoAnswer", Closed("rfc2217://bench-7:4001", PortOpenError::NoAnswer),
                   "rfc2217://bench-7:4001: closed, no answer within 5 seconds"},
        StatusCase{"NotRfc2217", Closed("rfc2217://bench-7:4001", PortOpenError::NotRfc2217Server),
                   "rfc2217://bench-7:4001: closed, not an RFC 2217 server"},
        StatusCase{"BadName", BadName(),
                   "tcp://bench-7:4001: closed, unknown kind of port tcp://: use "
                   "rfc2217://HOST:PORT or socket://HOST:PORT"}),
    [](const testing::TestParamInfo<StatusCase>& p) { return std::string(p.param.name); });
