#pragma once

#include "model/curvelist.h"
#include "model/progresssink.h"
#include "model/throttlecurve.h"

#include <cstdint>
#include <string>

class CLink;

// The controller's throttle table: ThrottleCurve::kEntries FLASH words
// starting at a word address the controller keeps in EEPROM, entry i at
// (address + i) modulo 65536. A word holds 0x34 in its high byte and the
// entry's value in its low byte.
//
// A ProgressSink, where given, is set to the range 0 to kEntries when the
// operation starts, moved to the entry's index after entries 0, 16, ...,
// 240 and asked there whether to go on. A stop asked for there and a
// cancel of the link's cancel source (which ends the transaction in
// flight) end the operation the same way: a Read returns false, a Write
// returns Cancelled. Runs on the thread that owns the long operation; the
// link serialises it with any other thread's transactions.
class ThrottleTable {
public:
    static constexpr uint16_t kWordBase = 0x3400;
    static constexpr int kProgressInterval = 16;

    // How a Write ended and how far it got.
    struct Written {
        enum class End {
            Complete,      // every entry written and verified
            Cancelled,     // the sink or the link's cancel source asked to stop
            NotResponding, // a transaction found no reply
        };
        End end = End::Complete;
        // How many entries are rewritten, each confirmed by its read-back:
        // entries 0 to entries - 1 after a whole-table write, the differing
        // entries up to `last` after a write of the differing ones.
        int entries = 0;
        // The link ended the write inside a transaction, so the entry after
        // the rewritten ones (`entries` after a whole-table write, `pending`
        // after a write of the differing ones) went out (or was about to)
        // and was not confirmed: it may hold either value.
        bool perhaps = false;
        // Only the entries that differed were written: the rewritten ones
        // are not entries 0 to entries - 1 but every differing entry up to
        // `last`, and the entries between them already held their value.
        bool differing = false;
        int last = -1;   // the last entry rewritten, -1 when none
        int pending = 0; // the differing entry written next

        bool Complete() const { return end == End::Complete; }
        // "entries 0-16 rewritten" or "no entry rewritten", followed by
        // ", entry 17 perhaps" where so. After a write of the differing
        // entries the same while the rewritten ones are entries 0 to
        // entries - 1; otherwise "entry 40 rewritten" (one entry written)
        // or "the 12 differing entries up to entry 120 rewritten", and
        // ", entry 133 perhaps" (the next differing one). table, where
        // given, names the entries:
        // "throttle table entries 0-16 rewritten", "no throttle table entry
        // rewritten", "the 12 differing throttle table entries up to entry
        // 120 rewritten".
        std::string RewrittenText(const std::string& table = std::string()) const;
        // RewrittenText(table) and ", the rest as they were": what a write
        // cut short leaves on the controller.
        std::string PartialText(const std::string& table = std::string()) const;
    };

    explicit ThrottleTable(CLink& link) : m_link(link) {}

    // The table's FLASH word address. Read afresh by every Read and Write:
    // another tool, or the firmware, may have moved the table meanwhile.
    uint16_t ReadAddress();

    // Sets "Custom" to all zeros, then reads the controller's table into
    // it. False when it was cancelled: the entries not read stay 0. Lets
    // the link's CZelException of a controller that does not answer
    // through. Recognise the result with curves.Recognise().
    bool Read(CurveList& curves, ProgressSink* progress = nullptr);

    // Writes the curve's values, each verified by the link's read-back, and
    // says how that ended; the link's exceptions end up in the result.
    Written Write(const ThrottleCurve& curve, ProgressSink* progress = nullptr);

    // Writes only the entries where the curve differs from held, the values
    // the controller's table was read to hold, each verified as Write
    // verifies it; the entries that agree are not sent. After a write cut
    // short, a second one from the table read again writes only what the
    // first left; a table that already holds the curve takes no request at
    // all. The sink moves over every index as for Write.
    Written WriteDiffering(const ThrottleCurve& curve, const ThrottleCurve::Table& held,
                           ProgressSink* progress = nullptr);

    // How many entries of the two tables differ: the words a WriteDiffering
    // from one to the other sends.
    static int DifferingEntries(const ThrottleCurve::Table& one, const ThrottleCurve::Table& other);

    static uint16_t Word(uint8_t value) { return static_cast<uint16_t>(kWordBase + value); }

private:
    // Writes the curve's entries, all of them or, with held, those that
    // differ from it.
    Written WriteEntries(const ThrottleCurve& curve, const ThrottleCurve::Table* held,
                         ProgressSink* progress);
    // Starts the sink's range.
    static void Begin(ProgressSink* progress);
    // True unless this entry is a progress point and the sink is
    // cancelled.
    static bool GoOn(int entry, ProgressSink* progress);

    CLink& m_link;
};
