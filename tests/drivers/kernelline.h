#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the kernel itself holds for a serial device, read and set through
// its own termios2 and modem-line calls, apart from the tool's line code,
// so that the tool's settings can be checked against the driver.
namespace kernelline {

struct State {
    uint32_t speed = 0; // bits per second of output
    int dataBits = 0;   // 5-8
    char parity = 'N';  // N, O, E, M (mark), S (space)
    int stopBits = 0;   // 1 or 2
    bool outXonXoff = false;
    bool inXonXoff = false;
    bool ctsFlow = false;      // CRTSCTS
    bool modemControl = false; // CLOCAL clear: the line waits for carrier
    bool raw = false;          // no line discipline processing, no echo, no output processing
    std::optional<bool> rts;   // none where the driver has no modem lines
    bool rs485 = false;

    bool operator==(const State&) const = default;
};

std::string Describe(const State& state);

// The state of the open device.
std::optional<State> Read(int fd);

// Opens the device (without waiting for carrier) and leaves it as another
// program would: the given rate and framing, CTS flow control on, modem
// control on (CLOCAL clear), canonical input with echo, RTS and DTR raised.
bool LeaveAsAnotherProgram(const std::string& path, uint32_t speed, int dataBits, char parity,
                           int stopBits);

} // namespace kernelline
