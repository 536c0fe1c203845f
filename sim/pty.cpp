#include "sim/pty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

bool Fail(std::string* error, const char* what)
{
    if (error)
        *error = std::string(what) + ": " + std::strerror(errno);
    return false;
}

} // namespace

Pty::~Pty()
{
    Close();
}

bool Pty::Open(std::string* error)
{
    Close();
    // Non-blocking, so that a tool that stops reading cannot stall the line
    // thread inside write(); the thread waits for room with poll() instead.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0)
        return Fail(error, "posix_openpt");
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        Fail(error, "grantpt/unlockpt");
        Close();
        return false;
    }
    char name[128];
    if (ptsname_r(m_master, name, sizeof name) != 0) {
        Fail(error, "ptsname_r");
        Close();
        return false;
    }
    m_slavePath = name;

    m_slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        Fail(error, "open slave");
        Close();
        return false;
    }
    // Raw both ways: a cooked line would swallow 0x11/0x13, turn 0x0D into
    // 0x0A and echo requests back to the tool.
    termios tio;
    if (tcgetattr(m_slave, &tio) != 0) {
        Fail(error, "tcgetattr");
        Close();
        return false;
    }
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(m_slave, TCSANOW, &tio) != 0) {
        Fail(error, "tcsetattr");
        Close();
        return false;
    }
    return true;
}

void Pty::Close()
{
    if (m_slave >= 0)
        close(m_slave);
    if (m_master >= 0)
        close(m_master);
    m_slave = -1;
    m_master = -1;
    m_slavePath.clear();
}

void Pty::HaltSlaveOutput(bool halted) const
{
    if (m_slave >= 0)
        tcflow(m_slave, halted ? TCOOFF : TCOON);
}

} // namespace sim
