#pragma once

namespace sim {

// Misbehaviour of the simulated controller and of the line to it, all off by
// default. The counters of the ...EveryNth faults (they all count the same
// replies) start again whenever a new set of faults is applied. A reply
// suffers at most one of them: dropped before a wrong checksum, before a
// changed byte, before a stray byte inside.
struct SimFaults {
    bool silent = false;          // receive and trace requests, never answer
    unsigned dropEveryNth = 0;    // 0 off; the n-th, 2n-th, ... reply is not sent
    unsigned corruptEveryNth = 0; // 0 off; the n-th, 2n-th, ... reply has a wrong checksum
    // 0 off; the n-th, 2n-th, ... reply has exactly one of its seven bytes
    // changed, the byte and its changed bits at random, as with a burst on
    // the wire; the rest of the reply, its checksum too, is as it was.
    unsigned changeByteEveryNth = 0;
    // 0 off; the n-th, 2n-th, ... reply carries one stray byte (never 0xB5)
    // between two of its bytes, after the first 1 to 6 of them at random, so
    // eight bytes go out.
    unsigned strayInsideEveryNth = 0;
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
    // 0 off; once that many replies have gone out, nothing more is answered
    // (as silent), as with a controller whose transmitter dies at that
    // exact point of the work.
    unsigned silentAfterReplies = 0;
    // A reset always comes up in the bootloader, whatever the start-address
    // cell holds, as with a program that never starts.
    bool programDoesNotStart = false;
};

// How often each fault struck since the controller was made; setting the
// faults again does not clear these.
struct SimFaultCounts {
    unsigned long long dropped = 0;        // replies not sent
    unsigned long long badChecksum = 0;    // replies sent with a wrong checksum
    unsigned long long changedByte = 0;    // replies sent with one byte changed
    unsigned long long strayInside = 0;    // replies sent with a stray byte inside
    unsigned long long noiseBefore = 0;    // replies sent after noise bytes
    unsigned long long late = 0;           // replies sent after a latency
    unsigned long long wrongAddress = 0;   // replies made for the next cell
    unsigned long long writesNotStuck = 0; // writes taken that changed nothing
};

} // namespace sim
