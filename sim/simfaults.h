#pragma once

namespace sim {

// Misbehaviour of the simulated controller and of the line to it, all off by
// default. The counters of dropEveryNth and corruptEveryNth start again
// whenever a new set of faults is applied.
struct SimFaults {
    bool silent = false;           // receive and trace requests, never answer
    unsigned dropEveryNth = 0;     // 0 off; the n-th, 2n-th, ... reply is not sent
    unsigned corruptEveryNth = 0;  // 0 off; the n-th, 2n-th, ... reply has a wrong checksum
    unsigned noiseBytes = 0;       // that many bytes (never 0xB5) before every reply
    unsigned latencyMs = 0;        // delay between a request's arrival and its reply
    bool writesDoNotStick = false; // writes are accepted but memory stays unchanged
    bool wrongAddress = false;     // replies carry a different address than requested
    unsigned baudRate = 0;         // 0 instant; else paced at this rate, 10 bits a byte, both ways
    unsigned rebootMs = 0; // after a reset, requests that arrive within this time are ignored
    // 0 off; from the n-th reply on, nothing the tool sends leaves its port
    // (its writes time out), as with a broken transmit wire; the n-th reply
    // itself still arrives. Setting the faults again lets the tool send.
    unsigned haltToolOutputAfterReplies = 0;
    // A reset always comes up in the bootloader, whatever the start-address
    // cell holds, as with a program that never starts.
    bool programDoesNotStart = false;
};

} // namespace sim
