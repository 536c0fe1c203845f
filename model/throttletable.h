#pragma once

#include "curvelist.h"
#include "progresssink.h"
#include "throttlecurve.h"

#include <cstdint>

class CLink;

// The controller's throttle table: 256 FLASH words starting at a word
// address the controller keeps in EEPROM, entry i at (address + i) modulo
// 65536. A word holds 0x34 in its high byte and the entry's value in its
// low byte.
//
// Every call goes to the controller through the link and either completes
// or lets the link's CZelException through, ending the operation where it
// failed. A ProgressSink, where given, is moved to the entry's index after
// entries 0, 16, ..., 240 and asked there whether to go on; its range is
// the caller's to set (0 to 256 in the window and on the command line). Runs on the thread that
// owns the long operation; the link serialises it with any other thread's transactions.
class ThrottleTable {
public:
    static constexpr uint16_t kWordBase = 0x3400;
    static constexpr int kProgressInterval = 16;

    explicit ThrottleTable(CLink& link) : m_link(link) {}

    // The table's FLASH word address. Read afresh by every Read and Write:
    // another tool, or the firmware, may have moved the table meanwhile.
    uint16_t ReadAddress();

    // Sets "Custom" to all zeros, then reads the controller's table into
    // it. False when the sink asked to stop; the entries not read stay 0.
    // Recognise the result with curves.Recognise().
    bool Read(CurveList& curves, ProgressSink* progress = nullptr);

    // Writes the curve's values, each verified by the link's read-back.
    // False when the sink asked to stop: entries up to the one just
    // reported are rewritten, the rest are as they were.
    bool Write(const ThrottleCurve& curve, ProgressSink* progress = nullptr);

    static uint16_t Word(uint8_t value) { return static_cast<uint16_t>(kWordBase + value); }

    // How many entries the last Read or Write completed, also when it ended
    // by the link's exception: entries 0 to this minus one are done.
    int EntriesDone() const { return m_done; }

private:
    // True unless this entry is a progress point and the sink is
    // cancelled.
    static bool GoOn(int entry, ProgressSink* progress);

    CLink& m_link;
    int m_done = 0;
};
