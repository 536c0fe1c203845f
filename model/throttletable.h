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
        // Entries 0 to entries - 1 are rewritten, each confirmed by its
        // read-back.
        int entries = 0;
        // The link ended the write inside a transaction, so entry `entries`
        // went out (or was about to) and was not confirmed: it may hold
        // either value.
        bool perhaps = false;

        bool Complete() const { return end == End::Complete; }
        // "entries 0-16 rewritten" or "no entry rewritten", followed by
        // ", entry 17 perhaps" where so. table, where given, names the
        // entries: "throttle table entries 0-16 rewritten", "no throttle
        // table entry rewritten".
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

    static uint16_t Word(uint8_t value) { return static_cast<uint16_t>(kWordBase + value); }

private:
    // Starts the sink's range.
    static void Begin(ProgressSink* progress);
    // True unless this entry is a progress point and the sink is
    // cancelled.
    static bool GoOn(int entry, ProgressSink* progress);

    CLink& m_link;
};
