// The glibc <termios.h> cannot be included together with the kernel's
// <asm/termbits.h>, which has termios2 and BOTHER; this file keeps to the
// kernel's.
#include "tests/drivers/kernelline.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cstdio>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kernelline {

namespace {

// Gives the output rate in baud, whether the driver reports it as a number or as a code. A code
// missing from the table yields 0, so 0 can mean an unlisted rate as well as a stopped line.
uint32_t Speed(const termios2& t)
{
    // With BOTHER the CBAUD bits carry no rate, so the number in c_ospeed is the answer.
    if ((t.c_cflag & CBAUD) == BOTHER)
        return t.c_ospeed;
    // The rates with a constant of their own, as the kernel encodes them.
    static const struct {
        tcflag_t code;
        uint32_t rate;
    } kRates[] = {{B110, 110},       {B300, 300},      {B600, 600},       {B1200, 1200},
                  {B2400, 2400},     {B4800, 4800},    {B9600, 9600},     {B19200, 19200},
                  {B38400, 38400},   {B57600, 57600},  {B115200, 115200}, {B230400, 230400},
                  {B460800, 460800}, {B921600, 921600}};
    for (const auto& r : kRates)
        if ((t.c_cflag & CBAUD) == r.code)
            return r.rate;
    return 0;
}

int DataBits(tcflag_t cflag)
{
    switch (cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
    }
}

// CMSPAR turns odd and even into mark and space, so PARENB | PARODD | CMSPAR gives 'M', and the
// same without PARODD gives 'S'.
char Parity(tcflag_t cflag)
{
    if (!(cflag & PARENB))
        return 'N';
    if (cflag & CMSPAR)
        return (cflag & PARODD) ? 'M' : 'S';
    return (cflag & PARODD) ? 'O' : 'E';
}

} // namespace

// Optional words appear only when their flag is set, for example "9600 8N1 ixon crtscts -clocal
// cooked rts high". An rts without a value prints as "none", distinct from "low".
std::string Describe(const State& s)
{
    char text[200];
    std::snprintf(text, sizeof text, "%u %d%c%d%s%s%s%s%s rts %s%s", s.speed, s.dataBits, s.parity,
                  s.stopBits, s.outXonXoff ? " ixon" : "", s.inXonXoff ? " ixoff" : "",
                  s.ctsFlow ? " crtscts" : "", s.modemControl ? " -clocal" : "",
                  s.raw ? " raw" : " cooked", !s.rts ? "none" : (*s.rts ? "high" : "low"),
                  s.rs485 ? " rs485" : "");
    return text;
}

// Returns nullopt only when the terminal settings can't be read; the later modem and RS-485
// queries may fail without failing the whole.
std::optional<State> Read(int fd)
{
    termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0)
        return std::nullopt;
    State s;
    s.speed = Speed(t);
    s.dataBits = DataBits(t.c_cflag);
    s.parity = Parity(t.c_cflag);
    s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    s.outXonXoff = (t.c_iflag & IXON) != 0;
    s.inXonXoff = (t.c_iflag & IXOFF) != 0;
    s.ctsFlow = (t.c_cflag & CRTSCTS) != 0;
    s.modemControl = (t.c_cflag & CLOCAL) == 0;
    // One leftover flag from these masks is enough to count as cooked. IXON and IXOFF aren't among
    // them, so a raw line may still use software flow control.
    s.raw = (t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && (t.c_oflag & OPOST) == 0 &&
            (t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP)) == 0;
    int lines = 0;
    if (ioctl(fd, TIOCMGET, &lines) == 0)
        s.rts = (lines & TIOCM_RTS) != 0;
    serial_rs485 rs{};
    // A driver that refuses the query counts as not being in RS-485 mode.
    s.rs485 = ioctl(fd, TIOCGRS485, &rs) == 0 && (rs.flags & SER_RS485_ENABLED);
    return s;
}

bool LeaveAsAnotherProgram(const std::string& path, uint32_t speed, int dataBits, char parity,
                           int stopBits)
{
    // O_NONBLOCK keeps the open from waiting for carrier, and O_NOCTTY keeps the line from
    // becoming the controlling terminal.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    termios2 t;
    bool ok = ioctl(fd, TCGETS2, &t) == 0;
    t.c_cflag &= ~(CBAUD | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CLOCAL);
    t.c_cflag |= BOTHER | CREAD | HUPCL | CRTSCTS;
    t.c_cflag |= dataBits == 5 ? CS5 : dataBits == 6 ? CS6 : dataBits == 7 ? CS7 : CS8;
    // Other letters leave parity off: 'M' would read back as 'N' and make the result false.
    if (parity == 'O')
        t.c_cflag |= PARENB | PARODD;
    else if (parity == 'E')
        t.c_cflag |= PARENB;
    if (stopBits == 2)
        t.c_cflag |= CSTOPB;
    t.c_ispeed = t.c_ospeed = speed;
    t.c_iflag |= ICRNL | IXON;
    t.c_oflag |= OPOST | ONLCR;
    t.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    ok = ok && ioctl(fd, TCSETS2, &t) == 0;
    int lines = TIOCM_RTS | TIOCM_DTR;
    ok = ok && ioctl(fd, TIOCMBIS, &lines) == 0;
    // What the driver kept of it: the rate and framing asked for, the flow
    // and modem control on, the line discipline cooked.
    const std::optional<State> kept = Read(fd);
    // A driver may accept TCSETS2 yet keep other values, so success rests on the settings read
    // back. IXON isn't compared.
    ok = ok && kept && kept->speed == speed && kept->dataBits == dataBits &&
         kept->parity == parity && kept->stopBits == stopBits && kept->ctsFlow &&
         kept->modemControl && !kept->raw;
    close(fd);
    return ok;
}

} // namespace kernelline
