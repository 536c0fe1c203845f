// The line on a pseudo-terminal: the master side, non-blocking.
#include "sim/simline.h"

#include "sim/pty.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace sim {

struct SimLine::SystemState {
    Pty pty;
};

SimLine::SimLine() : m_system(std::make_unique<SystemState>()) {}

SimLine::~SimLine() = default;

bool SimLine::Open(std::string* error)
{
    return m_system->pty.Open(error);
}

void SimLine::Close()
{
    m_system->pty.Close();
}

std::string SimLine::PortName() const
{
    return m_system->pty.SlavePath();
}

void SimLine::HaltToolOutput(bool halted) const
{
    m_system->pty.HaltSlaveOutput(halted);
}

platform::WaitFd SimLine::WaitHandle(bool wantWrite) const
{
    return {m_system->pty.MasterFd(), static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0))};
}

bool SimLine::Serviced(short revents)
{
    // The pty keeps a slave descriptor of its own, so hang-up on the master
    // means the pty itself is gone; spinning on it would help nobody.
    return (revents & (POLLIN | POLLOUT)) || !(revents & (POLLHUP | POLLERR));
}

int SimLine::Read(uint8_t* buffer, int size)
{
    for (;;) {
        const ssize_t n = read(m_system->pty.MasterFd(), buffer, static_cast<std::size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        return n <= 0 ? -1 : static_cast<int>(n);
    }
}

int SimLine::Write(const uint8_t* bytes, int count)
{
    for (;;) {
        const ssize_t n = write(m_system->pty.MasterFd(), bytes, static_cast<std::size_t>(count));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0; // the tool is not reading; wait for room
        return n < 0 ? -1 : static_cast<int>(n);
    }
}

} // namespace sim
