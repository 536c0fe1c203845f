// The glibc <termios.h> cannot be included together with the kernel's
// termbits, which carry termios2 and BOTHER for rates such as 14400 or
// 256000 that have no Bnnnn constant; so this file speaks to the tty through
// ioctl() alone.
#include "link/serialline.h"
#include "link/termiosflags.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cerrno>
#include <linux/serial.h>
#include <sys/ioctl.h>

namespace serialline {

namespace {

bool GetTermios(int fd, termios2& t)
{
    return ioctl(fd, TCGETS2, &t) == 0;
}

bool SetTermios(int fd, const termios2& t)
{
    return ioctl(fd, TCSETS2, &t) == 0;
}

// A pseudo-terminal or a three-wire adapter has no modem lines; there is
// nothing to drive then, which is not a failure.
bool SetModemLine(int fd, int line, bool on)
{
    if (ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0)
        return true;
    return errno == ENOTTY || errno == EINVAL;
}

bool GetRs485(int fd, serial_rs485& rs)
{
    rs = {};
    return ioctl(fd, TIOCGRS485, &rs) == 0;
}

// Turns the driver's RS-485 mode (RTS raised while sending) on or off.
// Switching it off where the driver has no such mode succeeds trivially.
bool SetRs485(int fd, bool on)
{
    serial_rs485 rs;
    if (!GetRs485(fd, rs))
        return !on;
    const bool enabled = (rs.flags & SER_RS485_ENABLED) != 0;
    if (enabled == on)
        return true;
    if (on)
        rs.flags =
            (rs.flags | SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND) & ~SER_RS485_RTS_AFTER_SEND;
    else
        rs.flags &= ~SER_RS485_ENABLED;
    return ioctl(fd, TIOCSRS485, &rs) == 0;
}

tcflag_t SizeFlag(uint8_t byteSize)
{
    switch (byteSize) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

// A driver silently keeps what its hardware cannot do (a pseudo-terminal
// keeps 8 data bits and no parity; a UART rounds the rate to its divisor),
// so the line is read back. A rate more than 2% off would garble bytes.
bool TookSettings(int fd, const TermiosFlags& wanted)
{
    termios2 t;
    if (!GetTermios(fd, t))
        return false;
    constexpr tcflag_t kFields = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
    if ((t.c_cflag & kFields) != (wanted.cflag & kFields) ||
        (t.c_iflag & IXON) != (wanted.iflag & IXON))
        return false;
    const double ratio = static_cast<double>(t.c_ospeed) / wanted.speed;
    return ratio > 0.98 && ratio < 1.02;
}

} // namespace

bool ConfigureRaw(int fd)
{
    termios2 t;
    if (!GetTermios(fd, t))
        return false;
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    t.c_cflag = CS8 | CREAD | CLOCAL | BOTHER;
    t.c_ispeed = 9600;
    t.c_ospeed = 9600;
    t.c_line = 0;
    for (cc_t& c : t.c_cc)
        c = 0;
    if (!SetTermios(fd, t))
        return false;
    return SetModemLine(fd, TIOCM_DTR, false) && SetModemLine(fd, TIOCM_RTS, false) &&
           SetRs485(fd, false);
}

TermiosFlags Encode(const LineSettings& s, TermiosFlags base)
{
    TermiosFlags f = base;
    f.cflag &= ~(CBAUD | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    f.cflag |= BOTHER | SizeFlag(s.byteSize) | CREAD | CLOCAL;
    f.speed = s.baudRate;
    switch (s.parity) {
    case 1: f.cflag |= PARENB | PARODD; break;
    case 2: f.cflag |= PARENB; break;
    case 3: f.cflag |= PARENB | CMSPAR | PARODD; break;
    case 4: f.cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (s.stopBits == 2)
        f.cflag |= CSTOPB;
    f.iflag &= ~(IXON | IXOFF | IXANY);
    if (s.outXonXoff)
        f.iflag |= IXON;
    return f;
}

LineSettings Decode(TermiosFlags f)
{
    LineSettings out;
    out.baudRate = f.speed;
    switch (f.cflag & CSIZE) {
    case CS5: out.byteSize = 5; break;
    case CS6: out.byteSize = 6; break;
    case CS7: out.byteSize = 7; break;
    default: out.byteSize = 8; break;
    }
    if (!(f.cflag & PARENB))
        out.parity = 0;
    else if (f.cflag & CMSPAR)
        out.parity = (f.cflag & PARODD) ? 3 : 4;
    else
        out.parity = (f.cflag & PARODD) ? 1 : 2;
    out.stopBits = (f.cflag & CSTOPB) ? 2 : 0;
    out.outXonXoff = (f.iflag & IXON) != 0;
    out.rtsControl = 0;
    return out;
}

bool Read(int fd, uint8_t rtsApplied, LineSettings& out)
{
    termios2 t;
    if (!GetTermios(fd, t))
        return false;
    out = Decode({t.c_cflag, t.c_iflag, t.c_ospeed});
    serial_rs485 rs;
    int lines = 0;
    const bool held = rtsApplied == 1 || rtsApplied == 2;
    if (GetRs485(fd, rs) && (rs.flags & SER_RS485_ENABLED))
        out.rtsControl = 3;
    else if (ioctl(fd, TIOCMGET, &lines) != 0)
        out.rtsControl = held ? rtsApplied : 0; // no modem lines to look at
    else if (lines & TIOCM_RTS)
        out.rtsControl = held ? rtsApplied : 1;
    else
        out.rtsControl = 0;
    return true;
}

bool Apply(int fd, const LineSettings& s)
{
    if (s.baudRate == 0 || s.byteSize < 5 || s.byteSize > 8 || s.parity > 4 ||
        (s.stopBits != 0 && s.stopBits != 2) || s.rtsControl > 3)
        return false;

    termios2 t;
    if (!GetTermios(fd, t))
        return false;
    const termios2 before = t;
    const TermiosFlags f = Encode(s, {t.c_cflag, t.c_iflag, t.c_ospeed});
    t.c_cflag = f.cflag;
    t.c_iflag = f.iflag;
    t.c_ispeed = t.c_ospeed = f.speed;
    if (s.outXonXoff) {
        // The line needs real stop and start characters; zero would stop
        // output at every 0x00 in a packet.
        t.c_cc[VSTART] = 0x11;
        t.c_cc[VSTOP] = 0x13;
    }

    // The toggle mode is the one a driver is most likely to refuse; try it
    // first so that a refusal leaves the line as it was.
    if (s.rtsControl == 3 && !SetRs485(fd, true))
        return false;
    bool ok = SetTermios(fd, t) && TookSettings(fd, f);
    if (ok && s.rtsControl != 3)
        ok = SetRs485(fd, false);
    if (ok && s.rtsControl <= 2)
        ok = SetModemLine(fd, TIOCM_RTS, s.rtsControl != 0);
    if (!ok) {
        SetTermios(fd, before);
        if (s.rtsControl == 3)
            SetRs485(fd, false);
    }
    return ok;
}

void Flush(int fd)
{
    ioctl(fd, TCFLSH, TCIOFLUSH);
}

void DiscardInput(int fd)
{
    // Flushing costs the driver's locks and wake-ups; the queue is nearly
    // always empty here (the reader takes each byte as it comes), so it is
    // looked at first.
    int pending = 0;
    if (ioctl(fd, FIONREAD, &pending) != 0 || pending > 0)
        ioctl(fd, TCFLSH, TCIFLUSH);
}

} // namespace serialline
