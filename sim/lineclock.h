#pragma once

#include <cstdint>

namespace sim {

// The timing of a serial line at a given rate, ten bits a byte (start bit,
// eight data bits, stop bit), in each direction on its own. A pty moves
// bytes at memory speed, so the simulator keeps the time at which each byte
// could really have arrived or left, and the line thread waits for those
// times. At rate 0 the line takes no time at all.
//
// Times are nanoseconds on CLOCK_MONOTONIC.
//
// Thread safety: none; used by the line thread alone.
class LineClock {
public:
    void SetBaudRate(unsigned baud) { m_baud = baud; }
    unsigned BaudRate() const { return m_baud; }

    // Duration of one byte at the current rate.
    uint64_t ByteNanos() const;

    // A byte read from the pty at readNanos: it started on the line then,
    // or when the byte before it had finished, and arrived one byte time
    // later. Returns that arrival and moves the receive clock to it.
    uint64_t Arrive(uint64_t readNanos);

    // The earliest moment the next byte to send may be on the line, if it
    // may not start before notBefore: one byte time after the line is free.
    // Chaining from the send clock, not from the time of the call, lets a
    // late wake-up catch up instead of drifting.
    uint64_t NextSendDeadline(uint64_t notBefore) const;

    // Records that the byte with this deadline has been sent.
    void Sent(uint64_t deadline) { m_sendEnd = deadline; }

private:
    unsigned m_baud = 0;
    uint64_t m_receiveEnd = 0;
    uint64_t m_sendEnd = 0;
};

// Now, on CLOCK_MONOTONIC, in nanoseconds.
uint64_t MonotonicNanos();

} // namespace sim
