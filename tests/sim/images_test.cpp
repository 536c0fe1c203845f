// The factory memory images and the JSON image file.

#include "tests/sim/simfixture.h"
#include "tests/support/scratchdir.h"

#include <nlohmann/json.hpp>

namespace simtest {
namespace {

// Checks the simulated controller's memory from three sides: factory cells read with request
// packets over the line, the same images read directly from a SimController, and images saved to
// and loaded from JSON. Tests built on SimFixture use its controller and line through Transact;
// the others create controllers of their own. Each file test works in its own ScratchDir, so no
// test depends on a file left by another. The last test joins the two halves by loading a file and
// reading its cells over the line.
struct CellCase {
    const char* name;
    char space; // 'e' EEPROM, 'r' RAM, 'f' FLASH
    uint16_t address;
    uint16_t value;
};

// SimFixture already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class SimFactoryCellTest : public SimFixture, public ::testing::WithParamInterface<CellCase> {};

// Read over the line, as the tool would find the cell.
TEST_P(SimFactoryCellTest, HoldsItsFactoryValue)
{
    const CellCase& c = GetParam();
    const auto lo = static_cast<uint8_t>(c.address & 0xFF);
    const auto hi = static_cast<uint8_t>(c.address >> 8);
    // The space picks the request code: 2 reads EEPROM, 4 reads RAM and 0 reads FLASH. Only FLASH
    // needs the high address byte.
    switch (c.space) {
    case 'e':
        EXPECT_EQ(Transact(Request(2, lo)), Reply(2, lo, 0, static_cast<uint8_t>(c.value), 0));
        break;
    // The checked access throws on a short reply, which fails the test instead of reading past the
    // end.
    case 'r': EXPECT_EQ(Transact(Request(4, lo)).at(3), c.value); break;
    case 'f':
        // Words travel low byte first: 0x2A03 at address 2 is expected as 0x03, then 0x2A.
        EXPECT_EQ(Transact(Request(0, lo, hi)),
                  Reply(0, lo, hi, static_cast<uint8_t>(c.value & 0xFF),
                        static_cast<uint8_t>(c.value >> 8)));
        break;
    }
}

// EEPROM values wider than a byte take two cells, low byte first. The over-voltage value 487 is
// split into 231 and 1, as 1 * 256 + 231 = 487. The table address cells 0x00 and 0x10 likewise
// make 0x1000, where the table entries below are read.
INSTANTIATE_TEST_SUITE_P(
    Factory, SimFactoryCellTest,
    ::testing::Values(
        CellCase{"TableAddressLow", 'e', 0, 0x00}, CellCase{"TableAddressHigh", 'e', 1, 0x10},
        CellCase{"MaxOutputCurrent", 'e', 4, 80}, CellCase{"SwitchByte", 'e', 5, 2},
        CellCase{"UnderVoltageLow", 'e', 7, 166}, CellCase{"UnderVoltageHigh", 'e', 8, 0},
        CellCase{"ThrottleUpRate", 'e', 9, 3}, CellCase{"ThrottleDownRate", 'e', 10, 7},
        CellCase{"BrakeCurrent", 'e', 11, 60}, CellCase{"OverVoltageLow", 'e', 16, 487 & 0xFF},
        CellCase{"OverVoltageHigh", 'e', 17, 487 >> 8}, CellCase{"SensorType", 'e', 22, 255},
        CellCase{"OptionByte", 'e', 23, 1}, CellCase{"ModelCode", 'e', 127, 0},
        CellCase{"StartAddressCell", 'f', 2, 0x2A03}, CellCase{"TableEntry0", 'f', 0x1000, 0x3400},
        CellCase{"TableEntry1", 'f', 0x1001, 0x340A},
        CellCase{"TableEntry254", 'f', 0x10FE, 0x34FF},
        CellCase{"TableEntry255", 'f', 0x10FF, 0x34FF}, CellCase{"ModeByte", 'r', 0x50, 0}),
    [](const ::testing::TestParamInfo<CellCase>& p) { return std::string(p.param.name); });

// Each table word holds 0x34 in its high byte and the curve's value in its low byte. The values
// may repeat but never fall.
TEST(SimFactoryImagesTest, ThrottleTableIsTheLinearCurve)
{
    sim::SimController sim;
    unsigned sum = 0;
    unsigned previous = 0;
    for (uint16_t i = 0; i < 256; ++i) {
        const uint16_t word = sim.Flash(static_cast<uint16_t>(0x1000 + i));
        ASSERT_EQ(word >> 8, 0x34) << "entry " << i;
        const unsigned value = word & 0xFF;
        EXPECT_GE(value, previous) << "entry " << i;
        previous = value;
        sum += value;
    }
    // The sum covers all 256 entries, so a single wrong value anywhere shows up even where no spot
    // check looks.
    EXPECT_EQ(sum, 31225u);
    // Spot checks along the curve's pieces.
    EXPECT_EQ(sim.Flash(0x1005) & 0xFF, 14);
    // Along this stretch the checked entries hold their index less 7: 37 gives 30, 100 gives 93
    // and 245 gives 238. Near the top, entries 252 and 253 equal their index.
    EXPECT_EQ(sim.Flash(0x1000 + 37) & 0xFF, 30);
    EXPECT_EQ(sim.Flash(0x1000 + 100) & 0xFF, 93);
    EXPECT_EQ(sim.Flash(0x1000 + 245) & 0xFF, 238);
    EXPECT_EQ(sim.Flash(0x1000 + 252) & 0xFF, 252);
    EXPECT_EQ(sim.Flash(0x1000 + 253) & 0xFF, 253);
}

// Cells 93 to 124 form a ring of 32 entries, and cell 125 holds the EEPROM address of the newest
// one. A zero cell counts as unused.
TEST(SimFactoryImagesTest, ErrorRingHasAValidPositionAtItsNewestEntry)
{
    sim::SimController sim;
    const uint8_t position = sim.Eeprom(125);
    // The position is used as an address below, so a value outside the ring has to stop the test
    // here.
    ASSERT_GE(position, 93);
    ASSERT_LE(position, 124);
    EXPECT_NE(sim.Eeprom(position), 0) << "the newest entry records an error";
    unsigned recorded = 0;
    for (unsigned a = 93; a <= 124; ++a)
        recorded += sim.Eeprom(static_cast<uint8_t>(a)) != 0;
    EXPECT_GE(recorded, 3u);
    EXPECT_LT(recorded, 32u) << "a ring never wrapped still has unused cells";
    // The ring wraps after its last cell: position 124 is followed by 93, position 100 by 101.
    EXPECT_EQ(sim.Eeprom(static_cast<uint8_t>(position == 124 ? 93 : position + 1)), 0)
        << "the cell after the newest entry has not been used yet";
}

TEST(SimImageFileTest, SaveAndLoadRoundTripEveryCell)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("images.json");
    sim::SimController a;
    // Live values are stopped before the RAM is filled, so that the bytes set here are the ones
    // saved and compared.
    a.SetLiveValuesMoving(false);
    // Both patterns give each cell a value no other cell in its space has, so mixed-up addresses
    // show. EEPROM values wrap at a byte: cell 36 gets 255 and cell 37 gets 262 - 256 = 6.
    for (unsigned i = 0; i < 256; ++i) {
        a.SetEeprom(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7 + 3));
        a.SetRam(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i));
    }
    // These are the first and last FLASH addresses, with the extreme values 0 and 0xFFFF. Neither
    // is the erased word 0x3FFF, so both must be written to the file and not left out as blank.
    a.SetFlash(0x0000, 0x0000);
    a.SetFlash(0x1000, 0x1234);
    a.SetFlash(0xFFFF, 0xFFFF);
    ASSERT_TRUE(a.SaveImages(path));

    sim::SimController b;
    std::string error;
    ASSERT_TRUE(b.LoadImages(path, &error)) << error;
    for (unsigned i = 0; i < 256; ++i) {
        ASSERT_EQ(b.Eeprom(static_cast<uint8_t>(i)), a.Eeprom(static_cast<uint8_t>(i))) << i;
        ASSERT_EQ(b.Ram(static_cast<uint8_t>(i)), a.Ram(static_cast<uint8_t>(i))) << i;
    }
    // The counter must be wider than 16 bits, since a uint16_t could never reach 65536 and the
    // loop would not end.
    for (unsigned w = 0; w < 65536; ++w)
        ASSERT_EQ(b.Flash(static_cast<uint16_t>(w)), a.Flash(static_cast<uint16_t>(w))) << w;
}

TEST(SimImageFileTest, FileNamesEveryCellByItsAddress)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("images.json");
    sim::SimController sim;
    // The value 0x5D is 93 in decimal and cell 125 is 0x7D, which is the line looked for in the
    // raw text at the end.
    sim.SetEeprom(125, 0x5D);
    ASSERT_TRUE(sim.SaveImages(path));
    const auto doc = nlohmann::json::parse(ScratchDir::Read(path));
    EXPECT_EQ(doc["format"], "dynaskop-sim images");
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["eeprom"].size(), 256u);
    EXPECT_EQ(doc["ram"].size(), 256u);
    EXPECT_EQ(doc["eeprom"]["0x7D"], 0x5D);
    // The start cell and the 256 table words make up the 257 FLASH entries counted below.
    EXPECT_EQ(doc["flash"]["0x0002"], 0x2A03);
    EXPECT_EQ(doc["flash"]["0x1000"], 0x3400);
    // Erased words are left out; the table and the start cell are not.
    EXPECT_EQ(doc["flash"].size(), 257u);
    // One cell a line, so a person can find and change one.
    EXPECT_NE(ScratchDir::Read(path).find("\n  \"0x7D\": 93,\n"), std::string::npos);
}

TEST(SimImageFileTest, HandWrittenFileSetsItsCellsAndErasesTheRest)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("hand.json");
    // Addresses and values may be decimal or hex, hex digits in either case, and values may be
    // numbers or strings. The plain 13322 is 0x340A, and the key "125" means the same cell as
    // 0x7D.
    ScratchDir::Write(path, R"({
        "format": "dynaskop-sim images", "version": 1,
        "eeprom": { "0x7F": 8, "125": "0x5D", "0xff": "17" },
        "flash": { "0x0002": "0x2A00", "0x1000": 13322 }
    })");
    sim::SimController sim;
    std::string error;
    ASSERT_TRUE(sim.LoadImages(path, &error)) << error;
    EXPECT_EQ(sim.Eeprom(127), 8);
    EXPECT_EQ(sim.Eeprom(125), 0x5D);
    EXPECT_EQ(sim.Eeprom(255), 17);
    // The file does not name this cell, so its factory value of 80 must give way to the erased
    // 0xFF. Loading replaces the image and does not merge into it.
    EXPECT_EQ(sim.Eeprom(4), 0xFF);
    EXPECT_EQ(sim.Flash(2), 0x2A00);
    EXPECT_EQ(sim.Flash(0x1000), 0x340A);
    // An unnamed FLASH word reads 0x3FFF, the erased value of a word, and not 0xFFFF.
    EXPECT_EQ(sim.Flash(0x1001), 0x3FFF);
    EXPECT_EQ(sim.Ram(0x50), 0);
}

struct BadFileCase {
    const char* name;
    const char* text; // nullptr: no file at all
};

class SimBadImageFileTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(SimBadImageFileTest, IsRefusedAndChangesNothing)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("bad.json");
    if (GetParam().text)
        ScratchDir::Write(path, GetParam().text);
    sim::SimController sim;
    // The marker 42 is neither the factory value 80 nor the erased 0xFF, so a refused load that
    // reset or erased the cell would be noticed.
    sim.SetEeprom(4, 42);
    std::string error;
    EXPECT_FALSE(sim.LoadImages(path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(sim.Eeprom(4), 42);
    EXPECT_EQ(sim.Flash(2), 0x2A03);
}

// The numeric cases sit just past their limits: address 0x100, byte 256 and word 0x10000. The
// misspelled section name must be refused and not skipped, or a typing error would silently lose a
// whole section.
INSTANTIATE_TEST_SUITE_P(
    Bad, SimBadImageFileTest,
    ::testing::Values(
        BadFileCase{"Missing", nullptr}, BadFileCase{"NotJson", "eeprom: 1"},
        BadFileCase{"WrongFormat", R"({"format": "something else", "version": 1})"},
        BadFileCase{"WrongVersion", R"({"format": "dynaskop-sim images", "version": 2})"},
        BadFileCase{"AddressOutOfRange",
                    R"({"format": "dynaskop-sim images", "version": 1, "eeprom": {"0x100": 1}})"},
        BadFileCase{"ByteTooLarge",
                    R"({"format": "dynaskop-sim images", "version": 1, "ram": {"0x10": 256}})"},
        BadFileCase{"WordTooLarge", R"({"format": "dynaskop-sim images", "version": 1,
                                        "flash": {"0x10": "0x10000"}})"},
        BadFileCase{"NegativeValue",
                    R"({"format": "dynaskop-sim images", "version": 1, "eeprom": {"0x10": -1}})"},
        BadFileCase{
            "NotANumber",
            R"({"format": "dynaskop-sim images", "version": 1, "eeprom": {"0x10": "ten"}})"},
        BadFileCase{"UnknownMember",
                    R"({"format": "dynaskop-sim images", "version": 1, "eprom": {}})"},
        BadFileCase{"SectionNotObject",
                    R"({"format": "dynaskop-sim images", "version": 1, "eeprom": [1, 2]})"}),
    [](const ::testing::TestParamInfo<BadFileCase>& p) { return std::string(p.param.name); });

using SimImageLineTest = SimFixture;

TEST_F(SimImageLineTest, LoadedImagesAreWhatTheLineServes)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("images.json");
    sim::SimController other;
    // Both cells differ from a fresh controller, where EEPROM cell 127 is 0 and FLASH word 0x0300
    // is erased, so the replies below can only come from the loaded file.
    other.SetEeprom(127, 24);
    other.SetFlash(0x0300, 0x2ABC);
    ASSERT_TRUE(other.SaveImages(path));
    ASSERT_TRUE(sim.LoadImages(path));
    EXPECT_EQ(Transact(Request(2, 127)), Reply(2, 127, 0, 24, 0));
    EXPECT_EQ(Transact(Request(0, 0x00, 0x03)), Reply(0, 0x00, 0x03, 0xBC, 0x2A));
}

} // namespace
} // namespace simtest
