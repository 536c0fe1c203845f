// The controller data model through the real link, over a pseudo-terminal,
// against the simulated controller: the throttle table and sensor type, the
// Control Panel's cells, and the error history export to real files.
#include "link/link.h"
#include "link/packet.h"
#include "model/builtincurves.h"
#include "model/controlpanelsnapshot.h"
#include "model/curvelist.h"
#include "model/eepromcells.h"
#include "model/errorlogexport.h"
#include "model/modeltable.h"
#include "model/parametertable.h"
#include "model/sensortype.h"
#include "model/throttlesensor.h"
#include "model/throttletable.h"
#include "platform/cancelsource.h"
#include "sim/simcontroller.h"
#include "tests/support/scratchdir.h"
#include "tests/support/simlinkfixture.h"
#include "tests/support/simrequests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace std::string_literals;
using Names = std::set<std::string>;

namespace {

// Records the progress points it is given, and asks to stop at one of
// them; a test can also make something happen to the controller there.
class RecordingSink : public ProgressSink {
public:
    // The default of -1 matches no progress point, since the points start at 0, so a sink made
    // without arguments does not ask to stop. The default callback is an empty std::function,
    // which SetPos tests for before calling, because calling an empty one throws.
    explicit RecordingSink(int stopAt = -1, std::function<void(int)> atStep = {})
        : m_stopAt(stopAt), m_atStep(std::move(atStep))
    {
    }

    void SetMessage(const std::string&) override {}
    void SetRange(int, int) override {}
    // The entry is stored before the callback runs, so the point is on record even when the
    // callback breaks the connection and the operation ends right after it.
    void SetPos(int entry) override
    {
        m_entries.push_back(entry);
        if (m_atStep)
            m_atStep(entry);
    }
    // The last recorded point alone decides, so a stop at 16 holds from SetPos(16) until the next
    // SetPos. The code under test has to ask after it reports a point and before it reports
    // another. The test for an empty list comes first because back() on an empty vector is
    // undefined.
    bool IsCancelled() override { return !m_entries.empty() && m_entries.back() == m_stopAt; }

    const std::vector<int>& Entries() const { return m_entries; }

private:
    int m_stopAt;
    std::function<void(int)> m_atStep;
    std::vector<int> m_entries;
};

// The progress points expected of an operation that got as far as entry last: the multiples of 16
// from 0, with last itself included when it is one. PointsUpTo(16) gives 0 and 16, and
// PointsUpTo(240) gives the sixteen points of a whole table of 256 entries.
std::vector<int> PointsUpTo(int last)
{
    std::vector<int> points;
    for (int i = 0; i <= last; i += 16)
        points.push_back(i);
    return points;
}

// Adds the curves, the table and a scratch directory to the base fixture, which supplies the
// simulator, the link and the log. Base members are constructed first and destroyed last, so the
// link that the table is built on outlives the table.
class ModelSimTest : public SimLinkTest {
protected:
    void SetUp() override
    {
        SimLinkTest::SetUp();
        log.SetLevel(3);
        // A fatal failure in SetUp keeps googletest from running the test body, so no export test
        // goes on without its directory.
        ASSERT_TRUE(dir.Ok());
    }

    // The tests that expect a failure wait as little as the link allows.
    void FailFast()
    {
        // The shorter delay only cuts the waiting; the number of attempts stays as the link has
        // it, so a request still goes through its retries before it fails.
        link.SetRetryDelay(5);
        SetFaults([](sim::SimFaults& f) { f.silent = true; });
    }

    // Splits the address over its two cells: 0x2345 puts 0x45 in the low cell and 0x23 in the high
    // one. The cells are set in the simulator directly and not over the link, so this adds nothing
    // to the requests that the tests compare.
    void SetTableAddress(uint16_t address)
    {
        sim.SetEeprom(eeprom::kThrottleTableLow, static_cast<uint8_t>(address & 0xFF));
        sim.SetEeprom(eeprom::kThrottleTableHigh, static_cast<uint8_t>(address >> 8));
    }

    // Builds each FLASH word from the high byte and one table value; the shift binds tighter than
    // the |, so 0x34 and 0x7F give 0x347F. The default 0x34 is the high byte that the table's own
    // writes are expected to leave. The cast keeps the address in 16 bits, so a table at 0xFFF0
    // goes on at 0x0000 after its sixteenth entry.
    void PutTable(uint16_t address, const ThrottleCurve::Table& values, uint8_t high = 0x34)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            sim.SetFlash(static_cast<uint16_t>(address + i),
                         static_cast<uint16_t>(high << 8 | values[i]));
    }

    // The cast to a byte drops the high half of each word, so a comparison with this result says
    // nothing about the high byte. A test that cares about it looks at sim.Flash itself.
    ThrottleCurve::Table FlashValues(uint16_t address) const
    {
        ThrottleCurve::Table values{};
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<uint8_t>(sim.Flash(static_cast<uint16_t>(address + i)));
        return values;
    }

    // The :: is needed: without it the name would find this member, which takes one argument, and
    // the call would not compile.
    std::vector<int> RequestedAddresses(uint8_t op) const { return ::RequestedAddresses(sim, op); }

    // The first value goes to the ring's lowest cell, 93, and the 32nd to its highest, 124. The
    // order here is that of the addresses and not the age of the errors.
    void SetRing(const std::vector<uint8_t>& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            sim.SetEeprom(static_cast<uint8_t>(eeprom::kErrorRingFirst + i), values[i]);
    }

    // A Read of the table leaves its values in this list's custom curve. Recognise then picks the
    // built-in curve with the same values, or the custom one when none matches, so the tests call
    // it after Read.
    CurveList curves;
    ThrottleTable table{link};
    ScratchDir dir;
};

// --- The throttle table ----------------------------------------------------

TEST_F(ModelSimTest, TheFactoryTableIsLinear)
{
    // No address is set here, so this is the table the simulated controller starts with, at
    // 0x1000.
    EXPECT_TRUE(table.Read(curves));
    // The curves are compared by address, because the custom curve holds the same values after the
    // read and only the identity of the object tells which one was recognised.
    EXPECT_EQ(&curves.Recognise(), &curves.Linear());
    EXPECT_EQ(curves.Custom().Values(), kLinearTable);
}

TEST_F(ModelSimTest, EveryBuiltInCurveIsRecognisedFromTheControllersFlash)
{
    // The table is placed away from 0x1000, where the factory's linear one lies. A read that
    // ignored the address cells would find the linear curve there in each round.
    SetTableAddress(0x2000);
    for (std::size_t i = 1; i < CurveList::kCount; ++i) {
        const ThrottleCurve& curve = curves.At(i);
        PutTable(0x2000, curve.Values());
        EXPECT_TRUE(table.Read(curves));
        EXPECT_EQ(&curves.Recognise(), &curve) << curve.Name();
    }
}

TEST_F(ModelSimTest, ATableOneEntryOffIsCustomHoldingWhatWasRead)
{
    // The first entry, one in the middle and the last: a comparison that left out either end of
    // the table would take the changed table for the S curve.
    for (const std::size_t entry : {0u, 100u, 255u}) {
        ThrottleCurve::Table values = kSCurveTable;
        // The sum is an int and the cast wraps it, so a value of 255 becomes 0 and the entry
        // differs from the S curve's whatever it held.
        values[entry] = static_cast<uint8_t>(values[entry] + 1);
        PutTable(0x1000, values);
        EXPECT_TRUE(table.Read(curves));
        EXPECT_EQ(&curves.Recognise(), &curves.Custom()) << entry;
        EXPECT_EQ(curves.Custom().Values(), values);
    }
}

TEST_F(ModelSimTest, AReadReadsTheAddressThenEveryEntryAndReportsEverySixteenth)
{
    RecordingSink sink;
    EXPECT_TRUE(table.Read(curves, &sink));
    // The last point is 240 and not 255: points come at multiples of 16, and 240 is the highest
    // one below 256.
    EXPECT_EQ(sink.Entries(), PointsUpTo(240));
    EXPECT_EQ(RequestedAddresses(OP_READEEPROM),
              (std::vector<int>{eeprom::kThrottleTableLow, eeprom::kThrottleTableHigh}));
    std::vector<int> expected;
    for (int i = 0; i < 256; ++i)
        expected.push_back(0x1000 + i);
    // One request for each word and none repeated; a retry would show as an address that occurs
    // twice.
    EXPECT_EQ(RequestedAddresses(OP_READFLASH), expected);
}

TEST_F(ModelSimTest, ACancelledReadIsCustomWithZerosAfterTheCancelPoint)
{
    // The first, the second and the last progress point, so that the operation is stopped at both
    // ends of its range.
    for (const int stopAt : {0, 16, 240}) {
        sim.ClearTrace();
        // The filler differs from zero, so entries that the read neither filled nor cleared would
        // show up as 0xEE in the comparison with the expected table.
        curves.CustomValues().fill(0xEE);
        RecordingSink sink(stopAt);
        EXPECT_FALSE(table.Read(curves, &sink));
        EXPECT_EQ(sink.Entries(), PointsUpTo(stopAt));
        EXPECT_EQ(&curves.Recognise(), &curves.Custom()) << stopAt;
        ThrottleCurve::Table expected{};
        // The stop counts after the entry at the progress point has been read, so that entry is
        // included: a stop at 16 leaves entries 0 to 16 from the controller, 17 requests, and
        // zeros from 17 on. Even a stop at 240 leaves fifteen zeros, enough for the table not to
        // pass as linear.
        for (int i = 0; i <= stopAt; ++i)
            expected[static_cast<std::size_t>(i)] = kLinearTable[static_cast<std::size_t>(i)];
        EXPECT_EQ(curves.Custom().Values(), expected) << stopAt;
        EXPECT_EQ(RequestedAddresses(OP_READFLASH).size(), static_cast<std::size_t>(stopAt + 1));
    }
}

TEST_F(ModelSimTest, TheTableWrapsAroundTheEndOfFlash)
{
    // From 0xFFF0 there is room for 16 entries before the 16-bit address overflows. Entry 16 is
    // then at 0x0000 and entry 255 at 0x00EF.
    SetTableAddress(0xFFF0);
    PutTable(0xFFF0, kInductiveTable);
    EXPECT_TRUE(table.Read(curves));
    EXPECT_EQ(&curves.Recognise(), &curves.Inductive());
    const std::vector<int> addresses = RequestedAddresses(OP_READFLASH);
    // Fatal, because the lines after it index the list up to 255.
    ASSERT_EQ(addresses.size(), 256u);
    EXPECT_EQ(addresses[0], 0xFFF0);
    EXPECT_EQ(addresses[15], 0xFFFF);
    EXPECT_EQ(addresses[16], 0x0000);
    EXPECT_EQ(addresses[255], 0x00EF);

    sim.ClearTrace();
    EXPECT_TRUE(table.Write(curves.Linear()).Complete());
    EXPECT_EQ(sim.Flash(0xFFF0), 0x3400);
    // Entries 15 and 16 are the last word before the wrap and the first one after it, where a
    // write that did not wrap its address would go wrong.
    EXPECT_EQ(sim.Flash(0xFFFF), 0x3400 + kLinearTable[15]);
    EXPECT_EQ(sim.Flash(0x0000), 0x3400 + kLinearTable[16]);
    EXPECT_EQ(sim.Flash(0x00EF), 0x34FF);
    EXPECT_EQ(sim.Flash(0x00F0), 0x3FFF); // erased, beyond the table
}

TEST_F(ModelSimTest, AChangedAddressIsUsedAtOnce)
{
    EXPECT_TRUE(table.Read(curves));
    EXPECT_EQ(&curves.Recognise(), &curves.Linear());

    SetTableAddress(0x2345);
    PutTable(0x2345, kSCurveTable);
    EXPECT_TRUE(table.Read(curves));
    EXPECT_EQ(&curves.Recognise(), &curves.SCurve());

    // The write looks the address up itself and does not take it from the read before. The table
    // at 0x2345 ends at 0x2444, clear of the one at 0x1000, which has to come through unchanged.
    EXPECT_TRUE(table.Write(curves.Progressive()).Complete());
    EXPECT_EQ(FlashValues(0x2345), kProgressiveTable);
    EXPECT_EQ(FlashValues(0x1000), kLinearTable);

    SetTableAddress(0x1000);
    EXPECT_TRUE(table.Read(curves));
    EXPECT_EQ(&curves.Recognise(), &curves.Linear());

    // Both cells of the address were read for each of the four operations.
    const std::vector<int> reads = RequestedAddresses(OP_READEEPROM);
    EXPECT_EQ(reads, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));
}

TEST_F(ModelSimTest, AnyHighByteIsReadByItsLowByteAlone)
{
    for (const uint8_t high : {0x00, 0x12, 0x3F, 0xFF}) {
        PutTable(0x1000, kProgressiveTable, high);
        EXPECT_TRUE(table.Read(curves));
        // The braces turn the byte into an int for the failure message; a uint8_t would be printed
        // as a character.
        EXPECT_EQ(&curves.Recognise(), &curves.Progressive()) << int{high};
    }
}

TEST_F(ModelSimTest, WritingLinearPutsItsWordsInFlashAndReadsBackAsLinear)
{
    // The table starts with another curve and a high byte of 0x00, so the write has to put both
    // halves of the word in place for the comparison below to hold.
    PutTable(0x1000, kInductiveTable, 0x00);
    RecordingSink sink;
    EXPECT_TRUE(table.Write(curves.Linear(), &sink).Complete());
    EXPECT_EQ(sink.Entries(), PointsUpTo(240));
    for (std::size_t i = 0; i < 256; ++i)
        ASSERT_EQ(sim.Flash(static_cast<uint16_t>(0x1000 + i)), 0x3400 + kLinearTable[i]) << i;
    // The loop compares with the table constant itself; these three literals pin the ends of that
    // constant as well. The linear curve reaches 0xFF at entry 254 already and repeats it at 255.
    EXPECT_EQ(sim.Flash(0x1000), 0x3400);
    EXPECT_EQ(sim.Flash(0x1000 + 254), 0x34FF);
    EXPECT_EQ(sim.Flash(0x1000 + 255), 0x34FF);
    EXPECT_EQ(RequestedAddresses(OP_WRITEFLASH).size(), 256u);

    EXPECT_TRUE(table.Read(curves));
    EXPECT_EQ(&curves.Recognise(), &curves.Linear());
}

TEST_F(ModelSimTest, ACancelledWriteLeavesTheRestOfTheTableAsItWas)
{
    PutTable(0x1000, kInductiveTable);
    // The stop is seen after entry 16 has been written, so 17 entries count as written. The next
    // write was not sent, which is why perhaps stays false.
    RecordingSink sink(16);
    const ThrottleTable::Written written = table.Write(curves.SCurve(), &sink);
    EXPECT_EQ(written.end, ThrottleTable::Written::End::Cancelled);
    EXPECT_EQ(written.entries, 17);
    EXPECT_FALSE(written.perhaps);
    EXPECT_EQ(sink.Entries(), PointsUpTo(16));
    ThrottleCurve::Table expected = kInductiveTable;
    for (std::size_t i = 0; i <= 16; ++i)
        expected[i] = kSCurveTable[i];
    EXPECT_EQ(FlashValues(0x1000), expected);
    EXPECT_EQ(RequestedAddresses(OP_WRITEFLASH).size(), 17u);

    EXPECT_TRUE(table.Read(curves));
    // The table now has 17 entries of the S curve followed by the inductive curve, which matches
    // no built-in one.
    EXPECT_EQ(&curves.Recognise(), &curves.Custom());
}

TEST_F(ModelSimTest, AReadThatFailsKeepsWhatWasReadAndZerosAfter)
{
    // The callback runs inside SetPos(32), when entry 32 has already been read, so entry 33 is the
    // first to meet the silence. The point for entry 48 is not reached.
    RecordingSink sink(-1, [this](int entry) {
        if (entry == 32)
            FailFast();
    });
    // A read reports a failed link by throwing, while Write returns how far it came in its Written
    // result. The values read before the throw stay in the custom curve.
    EXPECT_THROW(table.Read(curves, &sink), CZelException);
    ThrottleCurve::Table expected{};
    for (std::size_t i = 0; i <= 32; ++i)
        expected[i] = kLinearTable[i];
    EXPECT_EQ(curves.Custom().Values(), expected);
    EXPECT_EQ(sink.Entries(), PointsUpTo(32));
}

TEST_F(ModelSimTest, AWriteThatFailsLeavesTheEntriesFromTheFailingOneAsTheyWere)
{
    PutTable(0x1000, kInductiveTable);
    // Entries 0 to 16 are written before the fault begins. From entry 17 on the flash keeps its
    // old words, so that write is not confirmed: 17 entries count, and perhaps is set because a
    // write did go out for one more.
    RecordingSink sink(-1, [this](int entry) {
        if (entry == 16) {
            link.SetRetryDelay(5);
            SetFaults([](sim::SimFaults& f) { f.writesDoNotStick = true; });
        }
    });
    const ThrottleTable::Written written = table.Write(curves.Progressive(), &sink);
    EXPECT_EQ(written.end, ThrottleTable::Written::End::NotResponding);
    EXPECT_EQ(written.entries, 17);
    EXPECT_TRUE(written.perhaps);
    ThrottleCurve::Table expected = kInductiveTable;
    for (std::size_t i = 0; i <= 16; ++i)
        expected[i] = kProgressiveTable[i];
    EXPECT_EQ(FlashValues(0x1000), expected);
}

TEST_F(ModelSimTest, ACancelOfTheLinksSourceEndsTheTableLikeTheSinksStop)
{
    // The controller falls silent at entry 16's progress point and the
    // cancel meets the next request in flight, from the simulator's line
    // thread; the waits are long enough that only the cancel ends them.
    link.SetRetryDelay(1000);
    platform::CancelSource cancel;
    link.SetCancelSource(&cancel);
    // Set on the test's thread and taken on the simulator's line thread, hence atomic. The
    // exchange lets one request use it up, so the cancel happens once for each time it is armed.
    std::atomic<bool> armed{false};
    sim.SetTraceListener([&](const sim::TraceEntry& e) {
        if (e.kind == sim::TraceEntry::Kind::Request && armed.exchange(false))
            cancel.Cancel();
    });
    const auto silenceAt16 = [&](int entry) {
        if (entry == 16) {
            // The silence comes before the arming, so the request that sets off the cancel is one
            // that gets no answer. The other way round, a reply could still end the wait.
            SetFaults([](sim::SimFaults& f) { f.silent = true; });
            armed.store(true);
        }
    };

    RecordingSink reading(-1, silenceAt16);
    // A cancel is not a failure: the read returns false, as it does for the sink's stop, and does
    // not throw.
    EXPECT_FALSE(table.Read(curves, &reading));
    EXPECT_EQ(reading.Entries(), PointsUpTo(16));
    EXPECT_EQ(RequestedAddresses(OP_READFLASH).size(), 18u); // entry 17 once

    // The source stays cancelled until it is reset, and the controller is still silent. Both have
    // to be undone before the write, or it would not reach entry 16.
    cancel.Reset();
    sim.SetFaults({});
    sim.ClearTrace();
    RecordingSink writing(-1, silenceAt16);
    const ThrottleTable::Written written = table.Write(curves.SCurve(), &writing);
    EXPECT_EQ(written.end, ThrottleTable::Written::End::Cancelled);
    EXPECT_EQ(written.entries, 17);
    // Here the result differs from a stop by the sink: the write of entry 17 was already on its
    // way when the cancel came, so that entry may have changed.
    EXPECT_TRUE(written.perhaps);
    EXPECT_EQ(RequestedAddresses(OP_WRITEFLASH).size(), 18u);
    // The listener refers to the local flag and source, and the link holds a pointer to the
    // source, so both are detached before those go out of scope.
    sim.SetTraceListener(nullptr);
    link.SetCancelSource(nullptr);
}

// The held table is kept by value because some cases build it on the fly, while the wanted one
// points to a table constant that outlives the cases.
struct DifferingCase {
    const char* name;
    ThrottleCurve::Table held; // what the controller's table holds
    const ThrottleCurve::Table* wanted;
    std::vector<int> written; // the entries that go out, in order
};

// googletest prints a case through this in its messages; without it the output would be the raw
// bytes of the struct, table included.
std::ostream& operator<<(std::ostream& os, const DifferingCase& c)
{
    return os << c.name;
}

// The value has to differ from the linear table's own at that entry, or the case built from it
// would have nothing to write.
ThrottleCurve::Table LinearWith(std::size_t entry, uint8_t value)
{
    ThrottleCurve::Table table = kLinearTable;
    table[entry] = value;
    return table;
}

// The expected entries in rising order, worked out apart from ThrottleTable::DifferingEntries so
// that the tests can check that count against it. LinearWith(100, 7) against the linear table
// gives just 100.
std::vector<int> EntriesWhereDiffering(const ThrottleCurve::Table& one,
                                       const ThrottleCurve::Table& other)
{
    std::vector<int> entries;
    for (std::size_t i = 0; i < one.size(); ++i)
        if (one[i] != other[i])
            entries.push_back(static_cast<int>(i));
    return entries;
}

class WriteDifferingTest : public ModelSimTest,
                           public testing::WithParamInterface<DifferingCase> {};

TEST_P(WriteDifferingTest, WritesOnlyTheEntriesThatDifferAndEndsWithTheCurve)
{
    const DifferingCase& c = GetParam();
    PutTable(0x1000, c.held);
    const ThrottleCurve curve("Wanted", *c.wanted);
    RecordingSink sink;
    // The same table is in the flash and in the argument, and the two have to agree: the entries
    // to send are those where the argument differs from the curve.
    const ThrottleTable::Written written = table.WriteDiffering(curve, c.held, &sink);
    EXPECT_TRUE(written.Complete());
    EXPECT_EQ(written.entries, static_cast<int>(c.written.size()));
    EXPECT_EQ(written.entries, ThrottleTable::DifferingEntries(c.held, *c.wanted));
    std::vector<int> expected;
    for (int entry : c.written)
        expected.push_back(0x1000 + entry);
    EXPECT_EQ(RequestedAddresses(OP_WRITEFLASH), expected);
    EXPECT_EQ(FlashValues(0x1000), *c.wanted);
    // The bar moves over the whole table, whatever is written.
    EXPECT_EQ(sink.Entries(), PointsUpTo(240));
    // A table that already holds the curve is not even looked for.
    EXPECT_EQ(RequestedAddresses(OP_READEEPROM).size(), c.written.empty() ? 0u : 2u);
}

// The cases go from nothing to write, through a single entry in the middle and the last entry
// alone, to two unrelated curves. The lambda's result becomes part of the test's name, so each
// case name must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteDifferingTest,
    testing::Values(DifferingCase{"AlreadyHeld", kLinearTable, &kLinearTable, {}},
                    DifferingCase{"OneEntryOff", LinearWith(100, 7), &kLinearTable, {100}},
                    DifferingCase{"FirstAndLast", LinearWith(255, 0), &kLinearTable, {255}},
                    DifferingCase{"AnotherCurve", kInductiveTable, &kSCurveTable,
                                  EntriesWhereDiffering(kInductiveTable, kSCurveTable)}),
    [](const testing::TestParamInfo<DifferingCase>& p) { return p.param.name; });

TEST_F(ModelSimTest, AWriteOfTheDifferingEntriesCutShortIsFinishedByTheNext)
{
    // Writes have no reply of their own: after the address's two replies
    // and forty read-backs the controller falls silent, so it obeys the
    // 41st differing entry's write but never confirms it. The second write,
    // from the table read again, sends only what is left after it.
    PutTable(0x1000, kInductiveTable);
    const std::vector<int> differing = EntriesWhereDiffering(kInductiveTable, kProgressiveTable);
    // The lines below index entries 39 and 40 of this list, and the second write needs a remainder
    // to send.
    ASSERT_GT(differing.size(), 60u);
    const int retries = link.GetRetries();
    // With one attempt the unanswered read-back ends the write at once, so the last write request
    // in the trace is that of the 41st entry.
    link.SetRetries(1);
    link.SetRetryDelay(20);
    // Two replies for the address cells and one read-back for each of forty entries. Those forty
    // are differing[0] to differing[39], so differing[39] is the last one confirmed and
    // differing[40] the one left pending.
    SetFaults([](sim::SimFaults& f) { f.silentAfterReplies = 2 + 40; });
    const ThrottleTable::Written cut = table.WriteDiffering(curves.Progressive(), kInductiveTable);
    EXPECT_EQ(cut.end, ThrottleTable::Written::End::NotResponding);
    EXPECT_EQ(cut.entries, 40);
    EXPECT_EQ(cut.last, differing[39]);
    EXPECT_TRUE(cut.perhaps);
    EXPECT_EQ(cut.pending, differing[40]);
    EXPECT_EQ(RequestedAddresses(OP_WRITEFLASH).back(), 0x1000 + differing[40]);

    sim.SetFaults({});
    link.SetRetries(retries);
    link.SetRetryDelay(100);
    // Reading again is what makes the next write right: the flash already has the 41st entry,
    // which the first write could not confirm. The old inductive table as the held one would send
    // the first 41 entries once more.
    ASSERT_TRUE(table.Read(curves));
    sim.ClearTrace();
    const ThrottleCurve::Table held = curves.Custom().Values();
    EXPECT_TRUE(table.WriteDiffering(curves.Progressive(), held).Complete());
    std::vector<int> expected;
    // Starts at 41 and not at 40, since the entry at index 40 reached the flash although its
    // confirmation did not come back.
    for (std::size_t i = 41; i < differing.size(); ++i)
        expected.push_back(0x1000 + differing[i]);
    EXPECT_EQ(RequestedAddresses(OP_WRITEFLASH), expected);
    EXPECT_EQ(FlashValues(0x1000), kProgressiveTable);
}

TEST_F(ModelSimTest, AWriteThatEndsAtTheAddressReadLeavesNoEntryPerhapsWritten)
{
    // The controller answers the address's first byte and falls silent at
    // the second: no FLASH word has gone out, the whole table and the
    // differing entries alike.
    PutTable(0x1000, kInductiveTable);
    link.SetRetries(1);
    link.SetRetryDelay(20);
    for (const bool differing : {false, true}) {
        SCOPED_TRACE(differing ? "differing entries" : "whole table");
        sim.ClearTrace();
        SetFaults([](sim::SimFaults& f) { f.silentAfterReplies = 1; });
        const ThrottleTable::Written written =
            differing ? table.WriteDiffering(curves.Progressive(), kInductiveTable)
                      : table.Write(curves.Progressive());
        EXPECT_EQ(written.end, ThrottleTable::Written::End::NotResponding);
        EXPECT_EQ(written.entries, 0);
        // The difference from a failure at an entry: there a write had been sent and its fate was
        // unknown, here none was sent, so the text can say that the rest is as it was.
        EXPECT_FALSE(written.perhaps);
        EXPECT_TRUE(RequestedAddresses(OP_WRITEFLASH).empty());
        EXPECT_EQ(written.PartialText(), "no entry rewritten, the rest as they were");
        sim.SetFaults({});
    }
    EXPECT_EQ(FlashValues(0x1000), kInductiveTable);
}

// --- The sensor type -------------------------------------------------------

TEST_F(ModelSimTest, TheSensorTypeIsReadAndWrittenInItsCell)
{
    ThrottleSensor sensor(link);
    // ReadType hands back the cell's byte as it is, known type or not. The 7 is last on purpose:
    // the cell still holds it when the name is looked up after the loop.
    for (const uint8_t code : {255, 0, 1, 2, 204, 7}) {
        sim.SetEeprom(eeprom::kSensorType, code);
        EXPECT_EQ(sensor.ReadType(), code);
    }
    // A code without a name gives a null pointer and not a placeholder text, so a caller has to
    // test the result before printing it.
    EXPECT_EQ(SensorTypeName(sensor.ReadType()), nullptr);

    sensor.WriteType(kSensorNone);
    EXPECT_EQ(sim.Eeprom(eeprom::kSensorType), kSensorNone);
    sensor.WriteType(kSensorInductive);
    EXPECT_EQ(sim.Eeprom(eeprom::kSensorType), kSensorInductive);
    EXPECT_EQ(RequestedAddresses(OP_WRITEEEPROM),
              (std::vector<int>{eeprom::kSensorType, eeprom::kSensorType}));
}

TEST_F(ModelSimTest, OnlyBitZeroOfTheOptionByteLetsTheSensorTypeChange)
{
    ThrottleSensor sensor(link);
    // 0xFF and 0xFE differ in bit 0 alone, as do 0x01 and 0x00, so the answer has to follow that
    // bit whatever the other seven hold.
    for (const auto& [options, mayChange] : std::vector<std::pair<uint8_t, bool>>{
             {0x01, true}, {0xFF, true}, {0x00, false}, {0xFE, false}}) {
        sim.SetEeprom(eeprom::kOptions, options);
        EXPECT_EQ(sensor.ReadTypeMayChange(), mayChange) << int{options};
    }
}

TEST_F(ModelSimTest, AFailedSensorReadThrows)
{
    // The controller is silent before the sensor object exists; its construction stands outside
    // the EXPECT_THROW, so the exception has to come from ReadType.
    FailFast();
    ThrottleSensor sensor(link);
    EXPECT_THROW(sensor.ReadType(), CZelException);
}

// --- The Control Panel's cells -----------------------------------------------

TEST_F(ModelSimTest, TheFactoryControllersParametersShowAsOnItsControlPanel)
{
    uint8_t code = 0xAA;
    link.GetEeprom(eeprom::kModelCode, code);
    // The model is looked up first because the position, its limits and the label of a parameter
    // are all worked out for a model's row.
    const ModelInfo& row = LookupModel(code);
    EXPECT_EQ(row.Name(), "ZL-100");

    std::vector<std::string> labels;
    for (const Parameter& p : Parameters()) {
        uint8_t low = 0;
        uint8_t high = 0;
        link.GetEeprom(p.Cell(), low);
        // Only a threshold has a second cell. For the others the high byte stays 0, and the stored
        // value is the low cell alone.
        if (p.IsThreshold())
            link.GetEeprom(p.HighCell(), high);
        const auto stored = static_cast<uint16_t>(high << 8 | low);
        // The stored number becomes a position on the model's scale, is brought within that
        // scale's range, and only then becomes the text shown.
        labels.push_back(p.LabelText(p.Clamp(p.Position(stored, row), row), row));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"80", "17.0", "50.0", "3", "7", "60"}));
}

TEST_F(ModelSimTest, TheControlPanelIsReadInItsOrderAndAFailureKeepsWhatCameBefore)
{
    const ControlPanelSnapshot whole = ReadControlPanel(link);
    // Eleven cells, one request each. The model code in cell 127 comes first, and the two voltage
    // thresholds take a pair each, low cell before high: 16 and 17 for over voltage, 7 and 8 for
    // under voltage.
    EXPECT_EQ(RequestedAddresses(OP_READEEPROM),
              (std::vector<int>{127, 4, 16, 17, 7, 8, 9, 10, 11, 5, 23}));
    EXPECT_TRUE(whole.Complete());
    EXPECT_EQ(whole.Model().Name(), "ZL-100");
    std::vector<std::string> labels;
    for (const Parameter& p : Parameters())
        labels.push_back(p.LabelText(whole.Reading(p.Id())->position, whole.Model()));
    EXPECT_EQ(labels, (std::vector<std::string>{"80", "17.0", "50.0", "3", "7", "60"}));

    // The fifth reply (the under voltage's low cell) never comes.
    sim.ClearTrace();
    // A single attempt, so the dropped reply is not made good by a second request.
    link.SetRetries(1);
    link.SetRetryDelay(100);
    SetFaults([](sim::SimFaults& f) { f.dropEveryNth = 5; });
    // This overload fills the caller's snapshot, so what came before the exception is still there
    // afterwards. A snapshot returned by value would be lost with the throw.
    ControlPanelSnapshot part;
    part.options = 0x77; // cleared by the read
    EXPECT_THROW(ReadControlPanel(link, part), CZelException);
    EXPECT_EQ(part.modelCode, whole.modelCode);
    // Four replies arrive: the model code, cell 4 and cells 16 and 17. They complete the output
    // current and the over voltage, and the fifth would have begun the under voltage, which
    // therefore has no reading.
    for (const Parameter& p : Parameters()) {
        const bool readBefore =
            p.Id() == ParameterId::MaxOutputCurrent || p.Id() == ParameterId::OverVoltage;
        EXPECT_EQ(part.Reading(p.Id()).has_value(), readBefore) << p.Cell();
    }
    EXPECT_FALSE(part.switchByte.has_value());
    EXPECT_FALSE(part.options.has_value());
    EXPECT_FALSE(part.Complete());
}

TEST_F(ModelSimTest, WritingPositionTenOfTheUnderVoltageStores166InTwoCells)
{
    const Parameter& under = GetParameter(ParameterId::UnderVoltage);
    const uint16_t stored = under.Stored(10, LookupModel(0));
    // The high cell starts at 0x55, so the 0x00 expected in it at the end proves that it was
    // written. 166 is 0xA6, which fits in the low byte and leaves the high byte 0.
    sim.SetEeprom(under.HighCell(), 0x55);
    link.SetEeprom(under.Cell(), static_cast<uint8_t>(stored & 0xFF));
    link.SetEeprom(under.HighCell(), static_cast<uint8_t>(stored >> 8));
    EXPECT_EQ(sim.Eeprom(7), 0xA6);
    EXPECT_EQ(sim.Eeprom(8), 0x00);
}

// --- The error history export ----------------------------------------------

struct ExportCase {
    const char* what;
    // An EEPROM address and not an index: values from 93 to 124 name the ring cell to start at,
    // and the cases outside that range leave the export empty.
    uint8_t position;
    bool distinctRing; // each ring cell holds its own address, else all zero
    ExportOutcome outcome;
    const char* text;
};

void PrintTo(const ExportCase& c, std::ostream* out)
{
    *out << c.what;
}

class ErrorExportCases : public ModelSimTest, public testing::WithParamInterface<ExportCase> {};

TEST_P(ErrorExportCases, WriteTheRingFromItsPositionDownward)
{
    const ExportCase& c = GetParam();
    std::vector<uint8_t> ring(32, 0);
    // With each cell holding its own address, the exported text is the order in which the ring was
    // walked: cell 93 shows as 5D and cell 124 as 7C.
    if (c.distinctRing)
        for (std::size_t i = 0; i < ring.size(); ++i)
            ring[i] = static_cast<uint8_t>(eeprom::kErrorRingFirst + i);
    SetRing(ring);
    sim.SetEeprom(eeprom::kErrorRingPosition, c.position);
    const std::string path = dir.File("errors.txt");
    ScratchDir::Write(path, "an older export that is to be replaced");

    EXPECT_EQ(ExportErrorLog(link, path), c.outcome);
    // The old text has to be gone in either outcome; for LeftEmpty the expected text is empty, so
    // the file is emptied and not left alone.
    EXPECT_EQ(ScratchDir::Read(path), c.text);
    // The directory holds the export and nothing else, so no temporary file stays behind.
    EXPECT_EQ(dir.Entries(), Names{"errors.txt"});
}

// 124 walks straight down the ring. 93, the lowest cell, gives 5D first and then wraps to 7C,
// ending at 5E. 92 and 125 lie just outside the two ends, and 0 and 255 are the extremes of a
// byte.
INSTANTIATE_TEST_SUITE_P(
    Positions, ErrorExportCases,
    testing::Values(ExportCase{"From124", 124, true, ExportOutcome::Written,
                               "7C,7B,7A,79,78,77,76,75,74,73,72,71,70,6F,6E,6D,"
                               "6C,6B,6A,69,68,67,66,65,64,63,62,61,60,5F,5E,5D"},
                    ExportCase{"From93", 93, true, ExportOutcome::Written,
                               "5D,7C,7B,7A,79,78,77,76,75,74,73,72,71,70,6F,6E,"
                               "6D,6C,6B,6A,69,68,67,66,65,64,63,62,61,60,5F,5E"},
                    ExportCase{"AllZero", 110, false, ExportOutcome::Written,
                               "00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,"
                               "00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00"},
                    ExportCase{"Erased125", 125, true, ExportOutcome::LeftEmpty, ""},
                    ExportCase{"Zero", 0, true, ExportOutcome::LeftEmpty, ""},
                    ExportCase{"Below93", 92, true, ExportOutcome::LeftEmpty, ""},
                    ExportCase{"Erased255", 255, true, ExportOutcome::LeftEmpty, ""}),
    [](const testing::TestParamInfo<ExportCase>& test) { return std::string(test.param.what); });

TEST_F(ModelSimTest, TheFactoryHistoryIsExportedNewestFirst)
{
    const std::string path = dir.File("new.txt");
    EXPECT_EQ(ExportErrorLog(link, path), ExportOutcome::Written);
    const std::string text = ScratchDir::Read(path);
    EXPECT_EQ(text, "10,01,08,02,02,00,00,00,00,00,00,00,00,00,00,00,"
                    "00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00");
    // 32 values of two digits and the 31 commas between them make 64 + 31 = 95 characters, so
    // there is no line end after the last one.
    EXPECT_EQ(text.size(), 95u);
}

TEST_F(ModelSimTest, TheExportReadsThePositionThenTheRingInOrder)
{
    sim.SetEeprom(eeprom::kErrorRingPosition, 100);
    EXPECT_EQ(ExportErrorLog(link, dir.File("e.txt")), ExportOutcome::Written);
    // The position cell, 125, is read first. From position 100 come the eight cells 100 to 93,
    // then, after the wrap, the 24 cells 124 to 101: 32 in all, each read once.
    std::vector<int> expected{125};
    for (int a = 100; a >= 93; --a)
        expected.push_back(a);
    for (int a = 124; a >= 101; --a)
        expected.push_back(a);
    EXPECT_EQ(RequestedAddresses(OP_READEEPROM), expected);
}

TEST_F(ModelSimTest, AnOutOfRangePositionReadsNothingMore)
{
    // 125 is one past the ring's highest cell and is also the address of the position cell. The
    // single request expected below is for that address, the read of the position itself.
    sim.SetEeprom(eeprom::kErrorRingPosition, 125);
    EXPECT_EQ(ExportErrorLog(link, dir.File("e.txt")), ExportOutcome::LeftEmpty);
    EXPECT_EQ(RequestedAddresses(OP_READEEPROM), std::vector<int>{125});
    EXPECT_TRUE(ScratchDir::Read(dir.File("e.txt")).empty());
}

TEST_F(ModelSimTest, ASilentControllerLeavesTheFormerExportByteForByte)
{
    const std::string path = dir.File("errors.txt");
    // The s suffix makes a std::string of the literal's full length. Without it the text would end
    // at the embedded \0, and the bytes after it would not be compared.
    const std::string before = "10,01,08\r\n\0trailing"s;
    ScratchDir::Write(path, before);
    FailFast();
    EXPECT_THROW(ExportErrorLog(link, path), CZelException);
    EXPECT_EQ(ScratchDir::Read(path), before);
    EXPECT_EQ(dir.Entries(), Names{"errors.txt"});
}

TEST_F(ModelSimTest, AControllerThatStopsAnsweringMidwayLeavesTheFormerExport)
{
    const std::string path = dir.File("errors.txt");
    ScratchDir::Write(path, "previous");
    // One attempt only, so the tenth reply, which the controller never
    // sends, ends the export at the ninth ring cell.
    link.SetRetries(1);
    SetFaults([](sim::SimFaults& f) { f.dropEveryNth = 10; });
    EXPECT_THROW(ExportErrorLog(link, path), CZelException);
    // The request for the position and those for nine ring cells; the export gives up at the tenth
    // and asks for nothing more.
    EXPECT_EQ(sim.RequestCount(), 10u);
    EXPECT_EQ(ScratchDir::Read(path), "previous");
    EXPECT_EQ(dir.Entries(), Names{"errors.txt"});
}

TEST_F(ModelSimTest, ANewFileStaysEmptyWhenTheControllerIsSilent)
{
    const std::string path = dir.File("errors.txt");
    FailFast();
    // The file is created before the controller is read, so a failed read leaves a new, empty one
    // behind, where an export that was there before would have kept its contents.
    EXPECT_THROW(ExportErrorLog(link, path), CZelException);
    EXPECT_EQ(dir.Entries(), Names{"errors.txt"});
    EXPECT_EQ(ScratchDir::Read(path), "");
}

TEST_F(ModelSimTest, AFileThatCannotBeCreatedIsReportedBeforeTheControllerIsRead)
{
    std::string reason;
    // Two ways for the creation to fail: a parent folder that does not exist, and below a path
    // that is itself a folder.
    EXPECT_EQ(ExportErrorLog(link, dir.File("no-such-folder/errors.txt"), &reason),
              ExportOutcome::CannotCreate);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ExportErrorLog(link, dir.Path(), &reason), ExportOutcome::CannotCreate);
    // Neither call sent a request, so the file is tried before the controller is asked for
    // anything.
    EXPECT_EQ(sim.RequestCount(), 0u);
    EXPECT_EQ(dir.Entries(), Names{});
}

TEST_F(ModelSimTest, AFileThatCannotBeReplacedAfterTheReadIsReportedAsSuch)
{
    const std::string path = dir.File("errors.txt");
    ScratchDir::Write(path, "previous");
    // While the controller is being read, a folder takes the file's name.
    std::atomic<bool> replaced{false};
    // The listener runs when the first request is traced, so the export has already found that it
    // can create the file. It runs on the simulator's line thread, and the exchange makes the swap
    // happen once however many entries follow.
    sim.SetTraceListener([path, &replaced](const sim::TraceEntry&) {
        if (replaced.exchange(true))
            return;
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
    });
    std::string reason;
    // The outcome is CannotWrite and not CannotCreate, because the obstacle appeared after the
    // first check of the file.
    EXPECT_EQ(ExportErrorLog(link, path, &reason), ExportOutcome::CannotWrite);
    // The listener holds a reference to the local flag, so it is removed before the flag goes out
    // of scope.
    sim.SetTraceListener({});
    EXPECT_FALSE(reason.empty());
    // The folder that took the name is left as it is, and the failed replacement leaves no other
    // file beside it.
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(dir.Entries(), Names{"errors.txt"});
}

} // namespace
