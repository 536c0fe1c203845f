#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal whose far (master) side the test drives by hand.
class PtyPair {
public:
    PtyPair()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        char name[128];
        if (ptsname_r(m_master, name, sizeof name) != 0)
            return;
        m_slavePath = name;
        // Holding the slave open keeps the master from seeing a hang-up
        // while the port under test closes and reopens it.
        m_slaveHold = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios t;
        if (m_slaveHold >= 0 && tcgetattr(m_slaveHold, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(m_slaveHold, TCSANOW, &t);
        }
    }
    ~PtyPair()
    {
        CloseMaster();
        if (m_slaveHold >= 0)
            close(m_slaveHold);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return m_master >= 0 && m_slaveHold >= 0; }
    int Master() const { return m_master; }
    const std::string& SlavePath() const { return m_slavePath; }
    // The test's own descriptor of the slave: the tty's settings as the
    // driver holds them can be read through it whoever else has it open.
    int SlaveHold() const { return m_slaveHold; }

    // The far end goes away: the port sees a hang-up once the slave hold
    // is dropped too.
    void HangUp()
    {
        CloseMaster();
        if (m_slaveHold >= 0)
            close(m_slaveHold);
        m_slaveHold = -1;
    }

private:
    void CloseMaster()
    {
        if (m_master >= 0)
            close(m_master);
        m_master = -1;
    }

    int m_master = -1;
    int m_slaveHold = -1;
    std::string m_slavePath;
};
