// The serial line through Windows' communications functions. What a
// driver does not keep is found by reading the state back; a port without
// modem lines (under Wine, a pseudo-terminal answers error 50 to the
// modem-line calls) has no lines to drive, which is no failure.
#include "link/serialline.h"

#include "link/commstate.h"

namespace serialline {

namespace {

HANDLE Native(NativeHandle line)
{
    return static_cast<HANDLE>(line);
}

bool GetState(HANDLE h, DCB& dcb)
{
    dcb = DCB{};
    dcb.DCBlength = sizeof dcb;
    return GetCommState(h, &dcb) != 0;
}

bool NoModemLines(DWORD error)
{
    return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
           error == ERROR_INVALID_PARAMETER;
}

bool TookSettings(HANDLE h, const LineSettings& wanted)
{
    DCB dcb;
    if (!GetState(h, dcb))
        return false;
    const LineSettings got = Decode(dcb);
    if (got.byteSize != wanted.byteSize || got.parity != wanted.parity ||
        got.stopBits != wanted.stopBits || got.outXonXoff != wanted.outXonXoff)
        return false;
    // A rate more than 2% off would garble bytes.
    const double ratio = static_cast<double>(got.baudRate) / wanted.baudRate;
    return ratio > 0.98 && ratio < 1.02;
}

} // namespace

bool ConfigureRaw(NativeHandle line)
{
    const HANDLE h = Native(line);
    DCB dcb;
    if (!GetState(h, dcb))
        return false;
    SetRaw(dcb);
    if (!SetCommState(h, &dcb))
        return false;
    // Queue sizes are a wish the driver may ignore.
    SetupComm(h, 1024, 1024);
    if (!EscapeCommFunction(h, CLRDTR) && !NoModemLines(GetLastError()))
        return false;
    return true;
}

bool Read(NativeHandle line, uint8_t rtsApplied, LineSettings& out)
{
    DCB dcb;
    if (!GetState(Native(line), dcb))
        return false;
    out = Decode(dcb);
    // A driver that reports no RTS mode of its own (Wine's reads the line
    // back from the tty) keeps the one last applied.
    if (out.rtsControl == RTS_CONTROL_DISABLE || out.rtsControl == RTS_CONTROL_ENABLE) {
        DWORD lines = 0;
        if (!GetCommModemStatus(Native(line), &lines))
            out.rtsControl = rtsApplied;
    }
    return true;
}

bool Apply(NativeHandle line, const LineSettings& s)
{
    if (s.baudRate == 0 || s.byteSize < 5 || s.byteSize > 8 || s.parity > 4 ||
        (s.stopBits != 0 && s.stopBits != 2) || s.rtsControl > 3)
        return false;
    const HANDLE h = Native(line);
    DCB before;
    if (!GetState(h, before))
        return false;
    DCB dcb = before;
    Encode(s, dcb);
    if (SetCommState(h, &dcb) && TookSettings(h, s))
        return true;
    SetCommState(h, &before);
    return false;
}

void Flush(NativeHandle line)
{
    PurgeComm(Native(line), PURGE_RXABORT | PURGE_TXABORT | PURGE_RXCLEAR | PURGE_TXCLEAR);
}

void DiscardInput(NativeHandle line)
{
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(Native(line), &errors, &status) || status.cbInQue > 0)
        PurgeComm(Native(line), PURGE_RXCLEAR);
}

} // namespace serialline
