// The transaction engine through a real serial port on a pseudo-terminal,
// against the simulated controller.
#include "link/link.h"
#include "platform/tickcount.h"
#include "sim/simcontroller.h"
#include "tests/support/eventually.h"
#include "tests/support/packetbytes.h"
#include "tests/support/simlinkfixture.h"
#include "tests/support/simrequests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

namespace {

// Drives the link against a simulated controller, with the simulator, link, log and fault switch
// coming from the base fixture. A test sets cells or faults on the simulator, runs a transaction,
// and compares what the caller got with the requests the simulator counted and the lines the log
// kept. Where a reply is made by hand, the simulator is silenced, the transaction runs on a second
// thread, and the test waits until the request has arrived before it sends raw bytes. Log level 2
// leaves out the progress and packet lines, so an empty list there means no time-out, rejected
// packet or failure.
class LinkTest : public SimLinkTest {
protected:
    // Counted on the simulator's side, so resends are included and requests of a silenced
    // controller count too.
    std::size_t RequestsWithOp(uint8_t op) const { return RequestedAddresses(sim, op).size(); }

    // Lets the reader thread take in what is on the line.
    static void Settle() { std::this_thread::sleep_for(100ms); }
};

} // namespace

TEST_F(LinkTest, ReadsReturnTheControllersCells)
{
    sim.SetEeprom(125, 0x5D);
    sim.SetRam(80, 0x11);
    sim.SetRam(81, 0x22);
    sim.SetRam(82, 0x33);
    // Address and value each have two unlike bytes, so a swap of low and high byte in either would
    // show.
    sim.SetFlash(0x1234, 0xBEEF);

    uint8_t byte = 0;
    EXPECT_TRUE(link.GetEeprom(125, byte));
    EXPECT_EQ(byte, 0x5D);
    // 381 is 0x17D, and its low byte 0x7D is 125 again.
    EXPECT_TRUE(link.GetEeprom(125 + 256, byte)); // only the low 8 bits are sent
    EXPECT_EQ(byte, 0x5D);
    uint8_t ram[3] = {};
    EXPECT_TRUE(link.GetRam(80, ram));
    EXPECT_EQ(ram[0], 0x11);
    EXPECT_EQ(ram[1], 0x22);
    EXPECT_EQ(ram[2], 0x33);
    uint16_t word = 0;
    EXPECT_TRUE(link.GetFlash(0x1234, word));
    EXPECT_EQ(word, 0xBEEF);
    EXPECT_EQ(log.Lines(2), Lines{});
}

TEST_F(LinkTest, WritesChangeTheCellsAndAreVerified)
{
    EXPECT_TRUE(link.SetEeprom(10, 0x55));
    EXPECT_EQ(sim.Eeprom(10), 0x55);
    EXPECT_TRUE(link.SetFlash(2, 0x2A00));
    EXPECT_EQ(sim.Flash(2), 0x2A00);
    // The highest 16-bit address, with unlike data bytes so that a swapped pair would be noticed.
    EXPECT_TRUE(link.SetFlash(0xFFFF, 0x0102));
    EXPECT_EQ(sim.Flash(0xFFFF), 0x0102);
    EXPECT_EQ(log.Lines(2), Lines{});
}

// Pins the exact bytes of a verified write: start byte, op, address low and high, data low and
// high, checksum. The checksum brings the sum of all seven bytes to zero modulo 256: 0x5b + 0x03 +
// 0x09 + 0x04 is 0x6b, and 0x6b + 0x95 is 0x100. The read-back request carries the written value
// as well, which is why its data byte is 4 and not 0.
TEST_F(LinkTest, SuccessfulEepromWriteLogsEveryStep)
{
    sim.SetEeprom(9, 3);
    EXPECT_TRUE(link.SetEeprom(9, 4));
    EXPECT_EQ(log.Lines(), (Lines{
                               "Writing WRITEEEPROM...",
                               "Sending: 0x5b 0x03 0x09 0x00 0x04 0x00 0x95",
                               "Verifying write",
                               "Sending: 0x5b 0x02 0x09 0x00 0x04 0x00 0x96",
                               "Received: 0xb5 0x02 0x09 0x00 0x04 0x00 0x3c",
                               "READEEPROM verified OK",
                           }));
}

// The retry count, 3 here without being set, is both the number of attempts and the number of
// waits in each attempt, which gives the nine time-out lines. The request goes out once per
// attempt, so the simulator sees three and not nine.
TEST_F(LinkTest, SilentControllerFailsAReadAfterNineWaits)
{
    SetFaults([](sim::SimFaults& f) { f.silent = true; });
    link.SetRetryDelay(5);
    uint8_t byte = 0x77;
    EXPECT_THROW(link.GetEeprom(125, byte), CZelException);
    EXPECT_EQ(byte, 0x77); // untouched on failure
    Lines expected;
    for (int attempt = 1; attempt <= 3; ++attempt)
        for (int wait = 1; wait <= 3; ++wait)
            expected.push_back("Write " + std::to_string(attempt) + " timed out " +
                               std::to_string(wait));
    expected.push_back("READEEPROM FAILED");
    EXPECT_EQ(log.Lines(2), expected);
    EXPECT_EQ(RequestsWithOp(OP_READEEPROM), 3u);
    EXPECT_EQ(log.Lines(4).front(), "Reading READEEPROM...");

    // Nothing is left behind: the next transaction works.
    SetFaults([](sim::SimFaults& f) { f.silent = false; });
    EXPECT_NO_THROW(link.GetEeprom(125, byte));
}

// With two retries there are two attempts of two waits. The write and its read-back are both sent
// in each attempt, and the final line names the read, since the missing reply is the read-back's.
TEST_F(LinkTest, SilentControllerFailsAWriteNamingTheReadBack)
{
    SetFaults([](sim::SimFaults& f) { f.silent = true; });
    link.SetRetries(2);
    link.SetRetryDelay(5);
    EXPECT_THROW(link.SetFlash(2, 0x2A00), CZelException);
    EXPECT_EQ(log.Lines(2),
              (Lines{"Write 1 timed out 1", "Write 1 timed out 2", "Write 2 timed out 1",
                     "Write 2 timed out 2", "READFLASH FAILED"}));
    EXPECT_EQ(RequestsWithOp(OP_WRITEFLASH), 2u);
    EXPECT_EQ(RequestsWithOp(OP_READFLASH), 2u);
}

// The simulator answers each read-back with the old 7 instead of 0x55. That reply ends the first
// wait of the attempt as a verify failure; nothing more is sent in the attempt, so the second and
// third waits run out.
TEST_F(LinkTest, WrongReadBackSendsTheWriteOncePerAttempt)
{
    sim.SetEeprom(10, 7);
    SetFaults([](sim::SimFaults& f) { f.writesDoNotStick = true; });
    EXPECT_THROW(link.SetEeprom(10, 0x55), CZelException);
    EXPECT_EQ(log.Lines(2), (Lines{
                                "Verify 1 timed out 1",
                                "Write 1 timed out 2",
                                "Write 1 timed out 3",
                                "Verify 2 timed out 1",
                                "Write 2 timed out 2",
                                "Write 2 timed out 3",
                                "Verify 3 timed out 1",
                                "Write 3 timed out 2",
                                "Write 3 timed out 3",
                                "READEEPROM FAILED",
                            }));
    EXPECT_EQ(RequestsWithOp(OP_WRITEEEPROM), 3u);
    EXPECT_EQ(sim.Eeprom(10), 7);
}

// A count of zero or below skips the attempts altogether. The failed writes are therefore logged
// under their own names, not under the read-back's as when a controller stays silent.
TEST_F(LinkTest, NoRetriesSendsNothing)
{
    link.SetRetries(0);
    uint8_t byte;
    EXPECT_THROW(link.GetEeprom(1, byte), CZelException);
    EXPECT_THROW(link.SetEeprom(1, 2), CZelException);
    link.SetRetries(-1);
    EXPECT_THROW(link.SetFlash(1, 2), CZelException);
    EXPECT_EQ(log.Lines(2),
              (Lines{"READEEPROM FAILED", "WRITEEEPROM FAILED", "WRITEFLASH FAILED"}));
    // Whatever the failed calls had sent would reach the controller ahead
    // of a request sent now.
    link.SetRetries(1);
    EXPECT_TRUE(link.GetEeprom(1, byte));
    // One request in total, the read just made, shows that the three failed calls put nothing on
    // the line.
    EXPECT_EQ(sim.RequestCount(), 1u);
    EXPECT_EQ(RequestedAddresses(sim, OP_READEEPROM), std::vector<int>{1});
}

// Several reads in a row show that the receiver finds the start of the packet anew for each reply.
TEST_F(LinkTest, NoiseBeforeTheReplyIsSkippedSilently)
{
    SetFaults([](sim::SimFaults& f) { f.noiseBytes = 5; });
    sim.SetEeprom(3, 0x42);
    for (int i = 0; i < 5; ++i) {
        uint8_t byte = 0;
        EXPECT_TRUE(link.GetEeprom(3, byte));
        EXPECT_EQ(byte, 0x42);
    }
    EXPECT_EQ(log.Lines(2), Lines{});
}

TEST_F(LinkTest, ReplyWhileNoTransactionRunsIsDroppedWithoutALine)
{
    // Same op and address as the read below, so if this reply were kept it would answer that read
    // with 0x99.
    sim.SendRaw(testsupport::Reply(OP_READEEPROM, 3, 0, 0x99, 0));
    sim.SendRaw({0xB5, 0x02, 0x03}); // and a piece of one
    // The bytes must be taken in before the next request starts; otherwise they could arrive
    // during that transaction and be treated as its reply.
    Settle();
    sim.SetEeprom(3, 0x42);
    uint8_t byte = 0;
    EXPECT_TRUE(link.GetEeprom(3, byte));
    EXPECT_EQ(byte, 0x42);
    EXPECT_EQ(log.Lines(2), Lines{});
}

TEST_F(LinkTest, StaleReplyUsesUpAWaitWithoutALine)
{
    SetFaults([](sim::SimFaults& f) { f.silent = true; });
    // One retry means one attempt with a single wait, so the log shows exactly what became of that
    // wait.
    link.SetRetries(1);
    link.SetRetryDelay(400);
    // The read blocks until its wait ends, so it needs a thread of its own while the test plays
    // the controller.
    auto read = std::async(std::launch::async, [&] {
        uint8_t byte;
        return link.GetEeprom(6, byte);
    });
    AwaitRequests(sim, 1);
    sim.SendRaw(testsupport::Reply(OP_READEEPROM, 5, 0, 0x99, 0)); // answers an older request
    EXPECT_THROW(read.get(), CZelException);
    // The only wait ended on the reply that did not match: no time-out line.
    EXPECT_EQ(log.Lines(2), Lines{"READEEPROM FAILED"});
}

TEST_F(LinkTest, NonMatchingReadBackIsLoggedAsAVerifyTimeOut)
{
    SetFaults([](sim::SimFaults& f) { f.silent = true; });
    link.SetRetries(1);
    link.SetRetryDelay(400);
    auto write = std::async(std::launch::async, [&] { return link.SetEeprom(10, 0x55); });
    // The reply must not go out after the write request alone, because it has to arrive while the
    // read-back is being waited for.
    AwaitRequests(sim, 2); // the write and its read-back
    // Right op and address, but 0x54 where 0x55 was written: only the value comparison can turn it
    // down.
    const auto wrong = testsupport::Reply(OP_READEEPROM, 10, 0, 0x54, 0);
    sim.SendRaw(wrong);
    EXPECT_THROW(write.get(), CZelException);
    EXPECT_EQ(log.Lines(2), (Lines{"Verify 1 timed out 1", "READEEPROM FAILED"}));
    EXPECT_EQ(log.Count("Received: 0xb5 0x02 0x0a 0x00 0x54 0x00 0xeb"), 1u);
}

// If the two old bytes were kept, they would form a seven-byte packet with the first five of the
// next reply: b5 02 b5 02 7d 00 5d. Its checksum would have to be 0x15 but is 0x5d, so the good
// reply would be lost.
TEST_F(LinkTest, PartOfAnAbandonedReplyIsDiscardedBeforeTheNextRequest)
{
    SetFaults([](sim::SimFaults& f) { f.silent = true; });
    link.SetRetries(1);
    link.SetRetryDelay(300);
    sim.SetEeprom(125, 0x5D);
    auto first = std::async(std::launch::async, [&] {
        uint8_t byte;
        return link.GetEeprom(125, byte);
    });
    AwaitRequests(sim, 1);
    sim.SendRaw({0xB5, 0x02}); // the reply begins, then the transaction gives up
    EXPECT_THROW(first.get(), CZelException);

    SetFaults([](sim::SimFaults& f) { f.silent = false; });
    // Drops the first transaction's failure lines, so that the check at the end covers the second
    // read alone.
    log.Clear();
    uint8_t byte = 0;
    // The old start is gone; the new reply alone answers.
    EXPECT_TRUE(link.GetEeprom(125, byte));
    EXPECT_EQ(byte, 0x5D);
    EXPECT_EQ(log.Lines(2), Lines{});
}

TEST_F(LinkTest, AReplyThatComesTwiceNeverAnswersTheNextRequest)
{
    SetFaults([](sim::SimFaults& f) { f.silent = true; });
    link.SetRetries(1);
    link.SetRetryDelay(2000);
    auto first = std::async(std::launch::async, [&] {
        uint8_t byte = 0;
        link.GetEeprom(125, byte);
        return byte;
    });
    AwaitRequests(sim, 1);
    // The controller answers twice, in one burst.
    std::vector<uint8_t> twice = testsupport::Reply(OP_READEEPROM, 125, 0, 0x11, 0);
    const std::vector<uint8_t> again = twice;
    twice.insert(twice.end(), again.begin(), again.end());
    // Sent in one call, so that the second copy follows directly while the first is ending the
    // transaction.
    sim.SendRaw(twice);
    EXPECT_EQ(first.get(), 0x11);

    // The cell changes; the next read must see the new value, not the
    // second copy of the old reply.
    sim.SetEeprom(125, 0x22);
    SetFaults([](sim::SimFaults& f) { f.silent = false; });
    uint8_t byte = 0;
    EXPECT_TRUE(link.GetEeprom(125, byte));
    EXPECT_EQ(byte, 0x22);
}

// Unlike a well-formed reply for another address, which uses up the wait, a packet with a write op
// is thrown out by the receiver and the wait goes on. Hence both the rejection line and a time-out
// line.
TEST_F(LinkTest, PacketWithAWriteOpIsRejectedByTheReceiver)
{
    SetFaults([](sim::SimFaults& f) { f.silent = true; });
    link.SetRetries(1);
    link.SetRetryDelay(300);
    auto read = std::async(std::launch::async, [&] {
        uint8_t byte;
        return link.GetEeprom(125, byte);
    });
    AwaitRequests(sim, 1);
    sim.SendRaw(testsupport::Reply(OP_WRITEEEPROM, 125, 0, 1, 0));
    EXPECT_THROW(read.get(), CZelException);
    EXPECT_EQ(log.Lines(2),
              (Lines{"Invalid command received: 0x3", "Write 1 timed out 1", "READEEPROM FAILED"}));
}

TEST_F(LinkTest, CorruptedRepliesAreNeverAccepted)
{
    SetFaults([](sim::SimFaults& f) { f.corruptEveryNth = 1; });
    link.SetRetries(2);
    uint8_t byte = 0x77;
    EXPECT_THROW(link.GetEeprom(4, byte), CZelException);
    EXPECT_EQ(byte, 0x77);
    std::size_t invalid = 0;
    // Matches on the start of the line only, since the checksum value that follows is not fixed
    // here. Two attempts bring one corrupted reply each, hence two lines.
    for (const auto& line : log.Lines(2))
        invalid += line.rfind("Invalid checksum received: 0x", 0) == 0;
    EXPECT_EQ(invalid, 2u);
}

TEST_F(LinkTest, RepliesForAnotherAddressAreNeverAccepted)
{
    SetFaults([](sim::SimFaults& f) { f.wrongAddress = true; });
    link.SetRetries(2);
    uint8_t byte;
    EXPECT_THROW(link.GetEeprom(4, byte), CZelException);
    // Each attempt's reply uses up the first wait silently.
    EXPECT_EQ(log.Lines(2),
              (Lines{"Write 1 timed out 2", "Write 2 timed out 2", "READEEPROM FAILED"}));
}

// A dropped reply costs a whole attempt of three waits, after which the request is sent again and
// answered.
TEST_F(LinkTest, DroppedRepliesAreRecoveredByRetrying)
{
    SetFaults([](sim::SimFaults& f) { f.dropEveryNth = 2; });
    for (int a = 0; a < 10; ++a) {
        sim.SetEeprom(static_cast<uint8_t>(a), static_cast<uint8_t>(a * 3));
        uint8_t byte = 0;
        EXPECT_TRUE(link.GetEeprom(a, byte));
        EXPECT_EQ(byte, a * 3);
    }
    // Without this check the test would also pass if no reply had been dropped at all.
    EXPECT_GT(log.Count("Write 1 timed out 3"), 0u);
    EXPECT_EQ(log.Count("READEEPROM FAILED"), 0u);
}

TEST_F(LinkTest, ShutdownEndsAWaitAtOnce)
{
    // Without a reader, the transaction's wait is the one that takes the
    // shutdown signal.
    link.Port().StopReader();
    SetFaults([](sim::SimFaults& f) { f.silent = true; });
    link.SetRetryDelay(60000);
    auto read = std::async(std::launch::async, [&] {
        uint8_t byte;
        return link.GetEeprom(1, byte);
    });
    AwaitRequests(sim, 1);
    link.SignalShutdown();
    // The bound is half of the 60-second delay, so a wait that ignored the signal fails here. The
    // future's destructor then still joins the thread before the test returns.
    ASSERT_EQ(read.wait_for(30s), std::future_status::ready);
    EXPECT_THROW(read.get(), CZelException);
    EXPECT_EQ(log.Lines(2), Lines{"READEEPROM FAILED"});
}

TEST_F(LinkTest, ShutdownEndsTheReaderThreadAndStaysUntilTheNextOpen)
{
    link.SignalShutdown();
    Settle();
    // The closing state holds: a later transaction fails at once, without
    // its retries and without sending.
    link.SetRetries(1);
    link.SetRetryDelay(60000);
    uint8_t byte;
    EXPECT_THROW(link.GetEeprom(1, byte), CZelException);
    EXPECT_EQ(log.Lines(2), Lines{"READEEPROM FAILED"});
    EXPECT_EQ(sim.RequestCount(), 0u);
    // Stopping a reader that the shutdown has already ended still gives 0, and the shutdown leaves
    // the port itself open.
    EXPECT_EQ(link.Port().StopReader(), 0);
    EXPECT_TRUE(link.Port().IsOpen());
}

TEST_F(LinkTest, ResetSendsTheResetPacket)
{
    EXPECT_TRUE(link.ResetController());
    // A reset has no reply to wait for, so the call can return before the simulator has read the
    // packet.
    ASSERT_TRUE(testsupport::Eventually([&] { return !sim.Trace().empty(); }));
    const auto trace = sim.Trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().bytes, (std::vector<uint8_t>{0x5B, 0x05, 0x00, 0x00, 0x00, 0x00, 0xA0}));
    EXPECT_EQ(log.Lines(), (Lines{"Sending Reset: 0x5b 0x05 0x00 0x00 0x00 0x00 0xa0"}));
}

TEST_F(LinkTest, ResetOnAClosedPortFailsWithoutThrowing)
{
    link.Port().Close();
    // Starts as true, so that the false checked below must come from the call.
    bool result = true;
    EXPECT_NO_THROW(result = link.ResetController());
    EXPECT_FALSE(result);
    EXPECT_EQ(log.Lines(2), Lines{"Reset failed"});
}

// Closing the port underneath the link is not the same as closing the link: the transaction still
// goes through all its waits, three times three time-outs plus the failure line making ten. The
// short delay keeps that quick.
TEST_F(LinkTest, ClosedPortFailsByTimeOut)
{
    link.Port().Close();
    link.SetRetryDelay(2);
    uint8_t byte;
    EXPECT_THROW(link.GetEeprom(1, byte), CZelException);
    EXPECT_EQ(log.Lines(2).size(), 10u);
    EXPECT_EQ(log.Lines(2).back(), "READEEPROM FAILED");
}

// With the other end gone, reads and writes fail as ordinary link errors, and the reader can still
// be stopped and the port closed in the usual way.
TEST_F(LinkTest, ControllerVanishingEndsTheReaderAndFailsTransactions)
{
    sim.Stop();
    link.SetRetryDelay(5);
    uint8_t byte;
    EXPECT_THROW(link.GetEeprom(1, byte), CZelException);
    EXPECT_THROW(link.SetEeprom(1, 1), CZelException);
    EXPECT_EQ(link.Port().StopReader(), 0);
    EXPECT_TRUE(link.Port().Close());
}

TEST_F(LinkTest, TransactionsOfTwoThreadsNeverInterleave)
{
    // Each cell holds 255 minus its address, so a value tells which cell it came from: cell 17
    // holds 238. A reply handed to the wrong thread then counts as a wrong value.
    for (int a = 0; a < 64; ++a)
        sim.SetEeprom(static_cast<uint8_t>(a), static_cast<uint8_t>(255 - a));
    auto worker = [&](int first) {
        int wrong = 0;
        for (int i = 0; i < 100; ++i) {
            // The two threads run through the same 64 cells but start 17 apart, so they ask for
            // different addresses when they keep pace.
            const int a = (first + i) % 64;
            uint8_t byte = 0;
            link.GetEeprom(a, byte);
            wrong += byte != 255 - a;
        }
        return wrong;
    };
    auto other = std::async(std::launch::async, worker, 17);
    EXPECT_EQ(worker(0), 0);
    EXPECT_EQ(other.get(), 0);
    EXPECT_EQ(log.Lines(2), Lines{});
}

// A long operation's cancel source replaced while the Monitor's poller (here
// another thread) is in a transaction that waits on it: the swap waits for
// that transaction, so the source may be destroyed as soon as it returns.
TEST_F(LinkTest, ReplacingTheCancelSourceWaitsForAnotherThreadsTransaction)
{
    SetFaults([](sim::SimFaults& f) { f.silent = true; });
    link.SetRetries(1);
    link.SetRetryDelay(400);
    auto source = std::make_unique<platform::CancelSource>();
    // Set before the thread starts, so that its transaction already waits on this source.
    link.SetCancelSource(source.get());
    const uint64_t started = platform::TickCount();
    std::thread poller([&] {
        uint8_t value = 0;
        EXPECT_THROW(link.GetEeprom(5, value), CZelException);
    });
    AwaitRequests(sim, 1);

    // The transaction's one wait lasts its 400 ms from before the request
    // went out; the swap returns only after it.
    link.SetCancelSource(nullptr);
    // The 10 ms below the full delay allow for the coarseness of the tick count.
    EXPECT_GE(platform::TickCount() - started, 390u);
    // Destroyed before the join, while the other thread may still be running; after the join this
    // would show nothing about the swap.
    source.reset();
    poller.join();
}
