#include "link/commstate.h"

namespace serialline {

namespace {
constexpr char kXon = 0x11;
constexpr char kXoff = 0x13;
} // namespace

void SetRaw(DCB& dcb)
{
    const DWORD length = dcb.DCBlength;
    dcb = DCB{};
    dcb.DCBlength = length != 0 ? length : sizeof(DCB);
    dcb.BaudRate = 9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    // SetCommState refuses a record whose XON and XOFF characters are the
    // same, even with XON/XOFF off (where they do nothing).
    dcb.XonChar = kXon;
    dcb.XoffChar = kXoff;
}

void Encode(const LineSettings& s, DCB& dcb)
{
    dcb.BaudRate = s.baudRate;
    dcb.ByteSize = s.byteSize;
    dcb.Parity = s.parity;
    dcb.fParity = s.parity != NOPARITY ? TRUE : FALSE;
    dcb.StopBits = s.stopBits;
    dcb.fOutX = s.outXonXoff ? TRUE : FALSE;
    dcb.fInX = FALSE;
    // Zero would stop output at every 0x00 in a packet.
    dcb.XonChar = kXon;
    dcb.XoffChar = kXoff;
    dcb.fRtsControl = s.rtsControl;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
}

LineSettings Decode(const DCB& dcb)
{
    LineSettings s;
    s.baudRate = dcb.BaudRate;
    s.byteSize = dcb.ByteSize;
    s.parity = dcb.Parity;
    s.stopBits = dcb.StopBits;
    s.outXonXoff = dcb.fOutX != 0;
    s.rtsControl = static_cast<uint8_t>(dcb.fRtsControl);
    return s;
}

} // namespace serialline
