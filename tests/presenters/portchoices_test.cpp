// What the Serial Port Properties dialog shows of a port and a line, what
// its choices make of them, and what it says when the port does not open.
#include "link/portname.h"
#include "presenters/portchoices.h"
#include "presenters/portopenmessage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Covers the way from a LineSettings to the dialog's PortChoices and back, then the text for a
// port that fails to open. ChoicesFor turns a name and a line into button indexes; PortNameOf and
// LineFrom turn the choices back, and LineFrom also takes a base line for what the choices leave
// unset. The message tests hand PortOpenFailureMessage outcomes filled in by hand, so no device is
// needed. The tests share nothing but constant tables and this helper, so their order does not
// matter.
LineSettings Line(bool outXonXoff, uint8_t rts)
{
    LineSettings line;
    line.outXonXoff = outXonXoff;
    line.rtsControl = rts;
    return line;
}

// The choice is made of two bits: 1 for Xon/Xoff on output, 2 for an RTS handshake. Both together,
// {true, 2}, give 1 + 2 = 3.
struct HandshakeCase {
    bool outXonXoff;
    uint8_t rts;
    int choice;
};

// RTS merely held on (1) and toggled (3) are no handshake to the dialog.
const HandshakeCase kHandshakes[] = {
    {false, 0, 0}, {true, 0, 1}, {false, 2, 2}, {true, 2, 3},
    {false, 1, 0}, {true, 1, 1}, {false, 3, 0},
};

} // namespace

TEST(PortChoicesTest, ANameIsAComButtonWhateverItsCaseOrGoesToTheField)
{
    const LineSettings line;
    // Port indexes count from zero, so COM1 is 0 and COM4 is 3.
    EXPECT_EQ(ChoicesFor("com1", line).port, 0);
    EXPECT_EQ(ChoicesFor("Com4", line).port, 3);
    EXPECT_EQ(ChoicesFor("COM2", line).otherName, "");
    // Near misses count as other names: COM5 has no button, and the blank after COM1 is not
    // trimmed away.
    for (const char* other : {"COM5", "/dev/ttyUSB0", "com", "COM1 ", ""}) {
        const PortChoices c = ChoicesFor(other, line);
        EXPECT_EQ(c.port, PortChoices::kNamedPorts) << other;
        EXPECT_EQ(c.otherName, other);
        EXPECT_EQ(PortNameOf(c), other);
    }
    // OK names the port in capitals.
    EXPECT_EQ(PortNameOf(ChoicesFor("com1", line)), "COM1");
}

TEST(PortChoicesTest, TheHandshakeReadsFromTheTwoFieldsAndWritesThemBack)
{
    for (const HandshakeCase& c : kHandshakes) {
        const LineSettings line = Line(c.outXonXoff, c.rts);
        const PortChoices choices = ChoicesFor("COM1", line);
        EXPECT_EQ(choices.handshake, c.choice) << c.outXonXoff << " " << int(c.rts);
        // The way back is not exact. RTS 1 with Xon/Xoff reads as choice 1 and is written as RTS
        // 0, although the base line passed in still holds 1.
        const LineSettings back = LineFrom(choices, line);
        EXPECT_EQ(back.outXonXoff, (c.choice & 1) != 0);
        EXPECT_EQ(back.rtsControl, (c.choice & 2) != 0 ? 2 : 0);
    }
}

TEST(PortChoicesTest, TheRateIsItsSliderPositionOrPositionZero)
{
    LineSettings line;
    line.baudRate = 9600;
    EXPECT_EQ(ChoicesFor("COM1", line).baudPosition, 6);
    line.baudRate = 256000;
    EXPECT_EQ(ChoicesFor("COM1", line).baudPosition, 15);
    // A rate outside the table is not kept as an unusual parity is: it shows as position 0, and
    // writing the choices back gives 110 instead of 250000.
    line.baudRate = 250000;
    const PortChoices outside = ChoicesFor("COM1", line);
    EXPECT_EQ(outside.baudPosition, 0);
    EXPECT_EQ(LineFrom(outside, line).baudRate, 110u);
    // A rate listed twice would fail here, since one lookup cannot return both positions.
    for (std::size_t i = 0; i < kBaudRateTable.size(); ++i)
        EXPECT_EQ(BaudRatePosition(kBaudRateTable[i]), static_cast<int>(i));
}

TEST(PortChoicesTest, ParityDataAndStopBitsRoundTrip)
{
    // Stop bits 1 is left out because no button stands for it. Data bits become an index by taking
    // off 5, so 8 bits is button 3.
    for (uint8_t parity = 0; parity <= 2; ++parity)
        for (uint8_t bits = 5; bits <= 8; ++bits)
            for (uint8_t stop : {uint8_t{0}, uint8_t{2}}) {
                LineSettings line;
                line.parity = parity;
                line.byteSize = bits;
                line.stopBits = stop;
                const PortChoices c = ChoicesFor("COM1", line);
                EXPECT_EQ(c.parity, parity);
                EXPECT_EQ(c.dataBits, bits - 5);
                EXPECT_EQ(c.stopBits, stop == 0 ? 0 : 1);
                // The base is a default line rather than the one under test, so parity, data and
                // stop bits can come from the choices alone.
                EXPECT_EQ(LineFrom(c, LineSettings{}), line);
            }
}

TEST(PortChoicesTest, ASettingNoButtonShowsIsKeptUnlessAButtonIsPicked)
{
    for (uint8_t parity : {uint8_t{3}, uint8_t{4}}) {
        LineSettings line;
        line.parity = parity; // mark, space
        line.stopBits = 1;    // one and a half
        PortChoices c = ChoicesFor("COM1", line);
        // An empty choice means that no button is lit, and LineFrom then takes the value from the
        // base line.
        EXPECT_FALSE(c.parity.has_value());
        EXPECT_FALSE(c.stopBits.has_value());
        const LineSettings kept = LineFrom(c, line);
        EXPECT_EQ(kept.parity, parity);
        EXPECT_EQ(kept.stopBits, 1);
        // These are button indexes, not field values: stop button 1 is written to the line as
        // stopBits 2, replacing the 1 it held.
        c.parity = 2;
        c.stopBits = 1;
        const LineSettings picked = LineFrom(c, line);
        EXPECT_EQ(picked.parity, 2);
        EXPECT_EQ(picked.stopBits, 2);
    }
}

TEST(PortOpenMessageTest, NamesTheDeviceTheReasonAndTheRemedy)
{
    // The parts are looked for anywhere in the message, so the wording between them may change
    // without failing the test.
    struct Case {
        PortOpenError error;
        const char* name;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {PortOpenError::NoSuchDevice,
         "/dev/ttyUSB7",
         {"/dev/ttyUSB7 cannot be opened: no such device.", "plugged in", "stays closed"}},
        {PortOpenError::NoSuchDevice, "COM3", {PortWithDevice("COM3") + " cannot be opened"}},
        {PortOpenError::InUse, "/dev/ttyUSB0", {"in use by another program.", "Close the other"}},
        {PortOpenError::NoPermission,
         "/dev/ttyACM0",
         {"no permission.", "group \"uucp\"", "sudo adduser $USER uucp", "logged out and in"}},
        {PortOpenError::NotSerialLine, "/dev/null", {"not a serial line."}},
        {PortOpenError::SystemConsole,
         "/dev/ttyS0",
         {"/dev/ttyS0 cannot be opened: it is the system console.", "console runs on this line",
          "stays closed"}},
    };
    for (const Case& c : cases) {
        LinkOpenOutcome outcome;
        outcome.error = c.error;
        const std::string message = PortOpenFailureMessage(c.name, outcome, "uucp");
        for (const std::string& part : c.parts)
            EXPECT_NE(message.find(part), std::string::npos) << message << "\n-- " << part;
    }
    LinkOpenOutcome noPermission;
    noPermission.error = PortOpenError::NoPermission;
    EXPECT_NE(PortOpenFailureMessage("/dev/x", noPermission, "").find("\"dialout\""),
              std::string::npos);
    // For this error the detail itself becomes the reason, set between the colon and the full
    // stop.
    LinkOpenOutcome other;
    other.error = PortOpenError::Other;
    other.detail = "Input/output error";
    EXPECT_NE(
        PortOpenFailureMessage("/dev/x", other, "").find("cannot be opened: Input/output error."),
        std::string::npos);
}

TEST(PortOpenMessageTest, AnOpenedLineSaysOnlyWhenItRefusedTheSettings)
{
    LinkOpenOutcome opened;
    EXPECT_EQ(PortOpenFailureMessage("/dev/pts/3", opened, ""), "");
    // The error is still unset here, so a message can also come from a port that did open.
    opened.settingsRefused = true;
    EXPECT_NE(PortOpenFailureMessage("/dev/pts/3", opened, "").find("9600 baud"),
              std::string::npos);
}
