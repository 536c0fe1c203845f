// The memory viewer's core: what a field's text means as a byte, how a
// byte and the outcome of a read are written, and each mode's read or
// write through the real link, over a pseudo-terminal, against the
// simulated controller.
#include "presenters/memoryviewer.h"

#include "link/link.h"
#include "link/packet.h"
#include "link/zelexception.h"
#include "sim/simcontroller.h"
#include "tests/support/simlinkfixture.h"
#include "tests/support/simrequests.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(MemoryViewerParse, ReadsDecimalAndHexadecimalBytesInAnyCaseWithBlanksAround)
{
    struct Case {
        const char* text;
        int value;
    };
    // Leading zeros neither limit the length nor make a number octal: the long "0...0255" is 255,
    // where octal would give 173. The prefix may be "0x" or a bare "x", in either case.
    for (const Case& c : {
             Case{"255", 255},
             Case{"0xff", 255},
             Case{"0XFF", 255},
             Case{"xff", 255},
             Case{"XfF", 255},
             Case{" 0xFf ", 255},
             Case{"\t 10\r\n", 10},
             Case{"0", 0},
             Case{"007", 7},
             Case{"0000000000000000000000000255", 255},
             Case{"0x0ff", 255},
             Case{"0x00000000000000000001", 1},
             Case{"x0", 0},
             Case{"0x7", 7},
             Case{"   ", 0}, // blanks only
             Case{" ", 0},
             // An "x" in the third place ends the hexadecimal number before
             // any digit, as the C library reads it.
             Case{"0xx5", 0},
             Case{"xx", 0},
         }) {
        const std::optional<uint8_t> parsed = ParseByteText(c.text);
        // The assertion ends the test before an empty optional could be dereferenced below.
        ASSERT_TRUE(parsed.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(*parsed, c.value) << '"' << c.text << '"';
    }
}

TEST(MemoryViewerParse, RefusesWhatIsNotAByte)
{
    // Near neighbours of accepted texts: blanks alone read as 0 but an empty text is refused, and
    // "0x" is refused although "0xx5" reads as 0. An "x" counts as a prefix only in first place or
    // after a single zero, so "00x1" fails. 18446744073709551621 is 2^64 + 5, the same wrap-around
    // check for 64 bits.
    for (const char* text : {
             "",
             "256",
             "0x100",
             "-1",
             "+5",
             "0x",
             "x",
             "X",
             "12a",
             "1 2",
             "0x1x",
             "0x12x",
             "0xg",
             "0b1",
             "00x1",
             "1e2",
             "0x 1",
             "4294967301",  // 2^32 + 5: no wrap-around to 5
             "0x100000005", // nor in hexadecimal
             "18446744073709551621",
             "99999999999999999999999999999999",
             "\xef\xbc\x91", // a full-width digit one
         })
        EXPECT_FALSE(ParseByteText(text).has_value()) << '"' << text << '"';
}

TEST(MemoryViewerText, IsTwoUpperCaseHexadecimalDigitsAfter0x)
{
    struct Case {
        uint8_t value;
        const char* text;
    };
    for (const Case& c : {Case{0, "0x00"}, Case{10, "0x0A"}, Case{171, "0xAB"}, Case{255, "0xFF"}})
        EXPECT_EQ(ByteFieldText(c.value), c.text);
    // What a field shows is read back as the same byte.
    for (int value = 0; value < 256; ++value)
        EXPECT_EQ(ParseByteText(ByteFieldText(static_cast<uint8_t>(value))), value);
}

TEST(MemoryViewerStatus, ReportsAddressesAndValuesInHexadecimalAndDecimal)
{
    // The high address byte comes first here, 0x12 then 0x34 for 0x1234, the reverse of the order
    // in which the viewer's fields hold it.
    EXPECT_EQ(FlashStatus(0x12, 0x34, 0xBEEF), "Flash address 0x1234 (4660) = 0xBEEF (48879)");
    EXPECT_EQ(FlashStatus(0x00, 0x05, 0x0007), "Flash address 0x0005 (5) = 0x0007 (7)");
    EXPECT_EQ(FlashStatus(0xFF, 0xFF, 0xFFFF), "Flash address 0xFFFF (65535) = 0xFFFF (65535)");
    EXPECT_EQ(EepromStatus(0x2A, 0x7F), "Eeprom address 0x2A (42) = 0x7F (127)");
    EXPECT_EQ(EepromStatus(0, 0), "Eeprom address 0x00 (0) = 0x00 (0)");
    // Three bytes are shown, so the last address is the first plus 2: 0x50 + 2 = 0x52, or 82.
    EXPECT_EQ(RamStatus(0x50, {0x01, 0xA5, 0x3C}),
              "Ram address 0x50 - 0x52 (80 - 82) = 0x01 0xA5 0x3C");
    // The upper end of the range is not taken modulo 256.
    EXPECT_EQ(RamStatus(0xFE, {0x12, 0x34, 0x56}),
              "Ram address 0xFE - 0x100 (254 - 256) = 0x12 0x34 0x56");
    EXPECT_EQ(RamStatus(0xFF, {0, 0, 0}), "Ram address 0xFF - 0x101 (255 - 257) = 0x00 0x00 0x00");
}

// The controller's trace shows what was really sent over the link, so a test can check the
// requests themselves and not only the outcome.
class MemoryViewerOperationTest : public SimLinkTest {
protected:
    // The ops of the requests the controller received, in order.
    std::vector<int> Ops() const
    {
        std::vector<int> ops;
        // The trace holds other kinds of entry as well; only requests count, and a request carries
        // its op in its second byte.
        for (const sim::TraceEntry& e : sim.Trace())
            if (e.kind == sim::TraceEntry::Kind::Request)
                ops.push_back(e.bytes[1]);
        return ops;
    }
};

TEST_F(MemoryViewerOperationTest, EachModeReadsOrWritesItsCellsAndSaysWhatItFound)
{
    sim.SetFlash(0x1234, 0xBEEF);
    sim.SetEeprom(0x2A, 0x7F);
    sim.SetRam(0x50, 0x01);
    sim.SetRam(0x51, 0xA5);
    sim.SetRam(0x52, 0x3C);
    // These three cells lie across the end of the address range: a read of three from 0xFE takes
    // 0xFE, 0xFF and then 0x00, although the status line names the last one 0x100.
    sim.SetRam(0xFE, 0x12);
    sim.SetRam(0xFF, 0x34);
    sim.SetRam(0x00, 0x56);
    using F = std::optional<uint8_t>;
    struct Case {
        ViewerMode mode;
        ViewerBytes bytes;
        std::vector<int> ops;
        // An empty optional stands for a field the operation gives no value for. Reads fill only
        // the fields that show what was read, and writes fill none.
        std::array<F, kViewerFields> fields;
        std::string status;
    };
    // The bytes are the four fields from first to last, low byte before high: 0x34, 0x12 is
    // address 0x1234, and 0xBEEF comes back as 0xEF, 0xBE. 0x99 marks fields the mode must ignore;
    // were one used, the address or value would come out wrong.
    for (const Case& c : {
             Case{ViewerMode::ReadFlash,
                  {0x34, 0x12, 0x99, 0x99},
                  {OP_READFLASH},
                  {F{}, F{}, F{0xEF}, F{0xBE}},
                  "Flash address 0x1234 (4660) = 0xBEEF (48879)"},
             Case{ViewerMode::ReadEeprom,
                  {0x2A, 0x99, 0x99, 0x99},
                  {OP_READEEPROM},
                  {F{}, F{}, F{0x7F}, F{}},
                  "Eeprom address 0x2A (42) = 0x7F (127)"},
             Case{ViewerMode::ReadRam,
                  {0x50, 0x99, 0x99, 0x99},
                  {OP_READRAM},
                  {F{}, F{0x01}, F{0xA5}, F{0x3C}},
                  "Ram address 0x50 - 0x52 (80 - 82) = 0x01 0xA5 0x3C"},
             Case{ViewerMode::ReadRam,
                  {0xFE, 0, 0, 0},
                  {OP_READRAM},
                  {F{}, F{0x12}, F{0x34}, F{0x56}},
                  "Ram address 0xFE - 0x100 (254 - 256) = 0x12 0x34 0x56"},
             // A write is sent, then read back.
             Case{ViewerMode::WriteFlash,
                  {0x00, 0x20, 0xCD, 0xAB},
                  {OP_WRITEFLASH, OP_READFLASH},
                  {},
                  "Write succeeded"},
             Case{ViewerMode::WriteEeprom,
                  {0x30, 0x99, 200, 0x99},
                  {OP_WRITEEEPROM, OP_READEEPROM},
                  {},
                  "Write succeeded"},
         }) {
        SCOPED_TRACE(ModeCaption(c.mode));
        // The same controller serves every case, so without this Ops would also return the
        // requests of the cases before.
        sim.ClearTrace();
        const ViewerOutcome outcome = RunViewerOperation(link, c.mode, c.bytes);
        EXPECT_EQ(Ops(), c.ops);
        EXPECT_EQ(outcome.fields, c.fields);
        EXPECT_EQ(outcome.status, c.status);
    }
    // The status alone does not show where a write landed, so the cells are checked directly:
    // fields 0x00, 0x20 give address 0x2000, and 0xCD, 0xAB give 0xABCD.
    EXPECT_EQ(sim.Flash(0x2000), 0xABCD);
    EXPECT_EQ(sim.Eeprom(0x30), 200);
}

TEST_F(MemoryViewerOperationTest, TheAddressesComeFromTheFirstTwoFieldsAndTheValuesFromTheLastTwo)
{
    sim.ClearTrace();
    // Four different bytes, so that any swap shows: the address is 0x01 * 256 + 0xFF = 0x01FF and
    // the value 0x03 * 256 + 0x02 = 0x0302. The one-byte modes below take the address from the
    // first field, and an Eeprom write its value from the third, 0x66.
    RunViewerOperation(link, ViewerMode::WriteFlash, {0xFF, 0x01, 0x02, 0x03});
    RunViewerOperation(link, ViewerMode::WriteEeprom, {0x7E, 0x55, 0x66, 0x77});
    RunViewerOperation(link, ViewerMode::ReadEeprom, {0x11, 0x55, 0x66, 0x77});
    RunViewerOperation(link, ViewerMode::ReadRam, {0x21, 0x55, 0x66, 0x77});
    EXPECT_EQ(sim.Flash(0x01FF), 0x0302);
    EXPECT_EQ(sim.Eeprom(0x7E), 0x66);
    EXPECT_EQ(RequestedAddresses(sim, OP_WRITEFLASH), std::vector<int>{0x01FF});
    // No flash read was asked for; this request is the write's own read-back, and it must go to
    // the address just written.
    EXPECT_EQ(RequestedAddresses(sim, OP_READFLASH), std::vector<int>{0x01FF});
    EXPECT_EQ(RequestedAddresses(sim, OP_WRITEEEPROM), std::vector<int>{0x7E});
    // 0x7E is the read-back of the Eeprom write, 0x11 the read asked for after it.
    EXPECT_EQ(RequestedAddresses(sim, OP_READEEPROM), (std::vector<int>{0x7E, 0x11}));
    // A single request fetches all three Ram bytes, so only the first address appears.
    EXPECT_EQ(RequestedAddresses(sim, OP_READRAM), std::vector<int>{0x21});
}

TEST_F(MemoryViewerOperationTest, AControllerThatDoesNotAnswerOrKeepAWriteThrows)
{
    // Every mode is run against a silent controller below, and a short delay keeps the waits
    // between retries from adding up.
    link.SetRetryDelay(5);
    // The controller still answers but keeps its old contents, so the write can fail only at the
    // read-back. That needs a value, here 9, that the cells do not already hold.
    SetFaults([](sim::SimFaults& f) { f.writesDoNotStick = true; });
    EXPECT_THROW(RunViewerOperation(link, ViewerMode::WriteEeprom, {0x30, 0, 9, 0}), CZelException);
    EXPECT_THROW(RunViewerOperation(link, ViewerMode::WriteFlash, {0x00, 0x20, 9, 0}),
                 CZelException);
    // The first fault is switched off so that silence alone accounts for the exceptions that
    // follow, in reads as well as writes.
    SetFaults([](sim::SimFaults& f) {
        f.writesDoNotStick = false;
        f.silent = true;
    });
    // One set of bytes does for every mode, as each picks out the fields it needs; the caption
    // tells which mode failed to throw.
    for (ViewerMode mode : kViewerModes)
        EXPECT_THROW(RunViewerOperation(link, mode, {0x30, 0, 9, 0}), CZelException)
            << ModeCaption(mode);
}

} // namespace
