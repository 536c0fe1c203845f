#pragma once

#include "model/parameterset.h"
#include "model/parametersetcompare.h"
#include "model/progresssink.h"

#include <cstdint>
#include <string>
#include <vector>

class CLink;

// One EEPROM write of a restore. A threshold that differs in both cells is
// two writes, low cell first, under one label; it counts as written once
// its last write is.
struct PlannedWrite {
    std::string what; // the page's label
    uint8_t cell = 0;
    uint8_t value = 0;
    bool lastOfItem = true;

    bool operator==(const PlannedWrite&) const = default;
};

// What a restore would write to make the controller equal to the file, and
// whether it may. Only the cells that differ are written, in the Control
// Panel's order (Maximum Output Current, the two thresholds, the rates,
// Brake Current, the switch byte), then the sensor type, then the table.
// When both thresholds change, the under voltage goes first unless its new
// value would show above the over voltage the controller still holds; then
// the over voltage goes first. Either way the under voltage never shows
// above the over voltage between two writes.
struct RestorePlan {
    std::vector<PlannedWrite> writes;
    bool writeTable = false;
    // The table entries that differ: the only ones the table's write sends,
    // so that a restore cut short is finished by the next one.
    int tableEntries = 0;
    // The file holds a table, but the controller's was not read: the table
    // was neither compared nor will it be written.
    bool tableNotCompared = false;
    // Settings that differ but that this controller does not let change
    // (bit 0 of its option byte is clear); they are left as they are.
    std::vector<std::string> skipped;
    // Why nothing may be written at all; empty when the plan may run.
    std::string refusal;
    // The refusal is only that the file is of another model: forcing the
    // model would let the plan run.
    bool modelMismatch = false;

    bool Refused() const { return !refusal.empty(); }
    bool Empty() const { return writes.empty() && !writeTable; }
};

// A file of another model is refused unless forceModel; a controller of a
// model the tool does not know takes only a file of its own code, forced or
// not. Every value of the file must fit the controller's own model row, and
// the two thresholds must agree there, or the plan is refused.
RestorePlan PlanRestore(const ParameterSet& controller, const ParameterSet& file, bool forceModel);

enum class RestoreOutcome {
    Done,          // every write made; remaining says what still differs
    NotResponding, // a transaction found no reply: the link's CZelException
    Cancelled,     // the sink or the link's cancel source asked to stop
};

struct RestoreReport {
    RestoreOutcome outcome = RestoreOutcome::Done;
    std::vector<std::string> written;
    // What the plan held and did not get done; a threshold with one of its
    // two cells written, and a table written in part, say how far.
    std::vector<std::string> notWritten;
    bool tableComplete = true; // false only when the table was to be written and was not all
    // After a restore that was Done: the controller read again (the table
    // as its verified writes left it) and compared with the file.
    std::vector<Difference> remaining;
};

// Runs a plan that is not refused: each write verified by the link's
// read-back, the table's differing entries under the sink (cancellable at
// its progress points, the rule of the throttle table: the differing
// entries up to the point are rewritten, the rest as they were). Catches the link's CZelException
// and CCancelledException and reports what was and was not written; the controller and file sets
// are the ones the plan was made from.
RestoreReport Restore(CLink& link, const ParameterSet& controller, const RestorePlan& plan,
                      const ParameterSet& file, ProgressSink* progress = nullptr);
