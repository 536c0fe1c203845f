#pragma once

#include <cstdint>
#include <vector>

namespace sim {

// One event on the line as the simulated controller saw it. micros is on the
// monotonic clock of platform::TickCountMicros(): for a request the moment
// its last byte had arrived, for bytes sent the moment the last of them was
// handed to the pty (so an entry is in the trace before the tool can have
// read its bytes).
struct TraceEntry {
    enum class Kind { Request, Reply, Noise, Raw };
    Kind kind;
    uint64_t micros;
    std::vector<uint8_t> bytes;
};

// Lower-case name of a kind, as the trace file writes it.
const char* KindName(TraceEntry::Kind kind);

} // namespace sim
