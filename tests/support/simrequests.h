#pragma once

#include "sim/simcontroller.h"
#include "tests/support/eventually.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The address of every request with this op the controller received, in
// order: the byte after the op for EEPROM and RAM, the little-endian word
// for FLASH (ops 0 and 1).
inline std::vector<int> RequestedAddresses(const sim::SimController& sim, uint8_t op)
{
    std::vector<int> addresses;
    for (const sim::TraceEntry& e : sim.Trace())
        if (e.kind == sim::TraceEntry::Kind::Request && e.bytes.size() == 7 && e.bytes[1] == op)
            addresses.push_back(op <= 1 ? e.bytes[2] | e.bytes[3] << 8 : e.bytes[2]);
    return addresses;
}

// Waits until the controller has seen this many requests, the ones in
// flight on another thread included.
inline void AwaitRequests(const sim::SimController& sim, std::size_t count)
{
    testsupport::Eventually([&] { return sim.RequestCount() >= count; }, 5000);
    ASSERT_GE(sim.RequestCount(), count);
}
