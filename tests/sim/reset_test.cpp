// Reset and the bootloader: the start-address cell in FLASH word 2 chooses
// what runs after a reset, and the RAM mode byte at 0x50 tells which.

#include "tests/sim/simfixture.h"

namespace simtest {
namespace {

class SimResetTest : public SimFixture {
protected:
    uint8_t Mode() { return Transact(Request(4, 0x50)).at(3); }

    void WriteFlash(uint16_t address, uint16_t word)
    {
        const auto lo = static_cast<uint8_t>(address & 0xFF);
        const auto hi = static_cast<uint8_t>(address >> 8);
        const auto dlo = static_cast<uint8_t>(word & 0xFF);
        const auto dhi = static_cast<uint8_t>(word >> 8);
        line.Write(Request(1, lo, hi, dlo, dhi));
        // Verified as the tool verifies it, by reading back.
        ASSERT_EQ(Transact(Request(0, lo, hi, dlo, dhi)), Reply(0, lo, hi, dlo, dhi));
    }

    void Reset()
    {
        line.Write(Request(5));
        ExpectNextIsAnswerToProbe(); // a reset is never answered
    }
};

TEST_F(SimResetTest, UpgradeRoundTripThroughTheBootloader)
{
    ASSERT_EQ(Mode(), 0);

    WriteFlash(2, 0x2A00);
    EXPECT_EQ(Mode(), 0) << "the cell counts only at the next reset";
    Reset();
    EXPECT_EQ(Mode(), 1);

    // The bootloader takes the program words of an upgrade and shows them
    // on read-back, the start-address cell included.
    const uint16_t program[] = {0x3000, 0x00A0, 0x2A00, 0x1683, 0x3FFF, 0x0008};
    for (uint16_t i = 0; i < std::size(program); ++i)
        WriteFlash(static_cast<uint16_t>(0x0200 + i), program[i]);
    WriteFlash(2, 0x1234); // the file's own word 2, overwritten last as the tool does
    WriteFlash(2, 0x2A03);
    EXPECT_EQ(Mode(), 1);
    Reset();
    EXPECT_EQ(Mode(), 0);

    for (uint16_t i = 0; i < std::size(program); ++i)
        EXPECT_EQ(sim.Flash(static_cast<uint16_t>(0x0200 + i)), program[i]);
    EXPECT_EQ(sim.Flash(2), 0x2A03);
}

struct StartCase {
    const char* name;
    uint16_t startCell;
    uint8_t modeBefore;
    uint8_t modeAfter;
};

class SimStartCellTest : public SimResetTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SimStartCellTest, ResetChoosesByTheStartAddressCell)
{
    const StartCase& c = GetParam();
    sim.SetRam(0x50, c.modeBefore);
    sim.SetFlash(2, c.startCell);
    Reset();
    EXPECT_EQ(Mode(), c.modeAfter);
    EXPECT_EQ(sim.Ram(0x50), c.modeAfter);
}

INSTANTIATE_TEST_SUITE_P(Start, SimStartCellTest,
                         ::testing::Values(StartCase{"ProgramStaysProgram", 0x2A03, 0, 0},
                                           StartCase{"ProgramToBootloader", 0x2A00, 0, 1},
                                           StartCase{"BootloaderStaysBootloader", 0x2A00, 1, 1},
                                           StartCase{"BootloaderToProgram", 0x2A03, 1, 0},
                                           // Nothing valid to start: the bootloader keeps control.
                                           StartCase{"UnknownStartGoesToBootloader", 0x1234, 0, 1},
                                           StartCase{"ErasedStartGoesToBootloader", 0x3FFF, 0, 1},
                                           StartCase{"UnknownModeResetToProgram", 0x2A03, 7, 0}),
                         [](const ::testing::TestParamInfo<StartCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(SimResetTest, BootloaderServesEepromAndRamToo)
{
    sim.SetFlash(2, 0x2A00);
    Reset();
    ASSERT_EQ(Mode(), 1);
    line.Write(Request(3, 9, 0, 14));
    EXPECT_EQ(Transact(Request(2, 9, 0, 14)), Reply(2, 9, 0, 14, 0));
}

TEST_F(SimResetTest, LiveValuesStandStillInTheBootloader)
{
    sim.SetLiveValuesMoving(true);
    sim.SetFlash(2, 0x2A00);
    Reset();
    const Bytes first = Transact(Request(4, 0x20));
    const Bytes temperature = Transact(Request(4, 0x2C));
    line.Read(1, 250); // let the controller program's time pass, if it ran
    EXPECT_EQ(Transact(Request(4, 0x20)), first);
    EXPECT_EQ(Transact(Request(4, 0x2C)), temperature);
}

} // namespace
} // namespace simtest
