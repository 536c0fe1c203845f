#pragma once

#include <string>
#include <sys/types.h>

namespace testsupport {

// Debian's ser2net serving one serial device (a simulator's pty) on two
// loopback ports, as a serial server serves a controller on the network:
// one Telnet port with RFC 2217, where the client sets the line, and one
// raw TCP port, which has the server's own line settings. Its
// configuration, written into a scratch folder of its own, gives the device
// a rate of its own (19200 unless told otherwise), so that a test can tell
// the rate a client asked for from the server's.
//
// ser2net runs in the foreground with its log in that folder (no syslog,
// no pid file, no UUCP lock); Stop() ends it and Start() brings it back on
// the same two ports, as a serial server that is switched off and on.
//
// Threads: the owning thread only. Linux only (it reads /proc/net/tcp).
class Ser2netFixture {
public:
    explicit Ser2netFixture(std::string device, unsigned deviceBaud = 19200);
    // Ends the server it started, and removes its folder.
    ~Ser2netFixture();
    Ser2netFixture(const Ser2netFixture&) = delete;
    Ser2netFixture& operator=(const Ser2netFixture&) = delete;

    // ser2net is installed (scripts/setup installs it).
    static bool Available();

    // Starts ser2net and waits, at most a few seconds, until it listens on
    // both ports. The first start picks two free ports; a later one takes
    // the same again. On failure, error says why (ser2net's own log).
    bool Start(std::string* error = nullptr);
    // Ends ser2net (SIGTERM, SIGKILL when it lingers) and waits for it; the
    // clients' connections drop.
    void Stop();
    bool Running() const { return m_pid > 0; }

    int Rfc2217Port() const { return m_rfc2217Port; }
    int RawPort() const { return m_rawPort; }
    // "rfc2217://127.0.0.1:PORT" and "socket://127.0.0.1:PORT".
    std::string Rfc2217Url() const;
    std::string SocketUrl() const;

    // ser2net holds the device open: a client is connected, or its
    // connection is still being closed. While it does, a client on the
    // other port is turned away ("Port's device already in use").
    bool DeviceOpen() const;
    // Waits, at most timeoutMs, until ser2net has closed the device.
    bool WaitForDeviceClosed(int timeoutMs) const;

    // How long the last Start() took until both ports listened.
    double StartSeconds() const { return m_startSeconds; }
    const std::string& ConfigurationPath() const { return m_configurationPath; }
    // What ser2net has written to its standard output and error so far.
    std::string Log() const;

    // The configuration for ser2net 4: the two connections on 127.0.0.1, a
    // Telnet one with RFC 2217 on rfc2217Port and a raw one on rawPort, the
    // device at deviceBaud, 8 data bits, no parity, one stop bit, its modem
    // lines not watched ("local"), a new client taking the port from the
    // one before it, and each byte passed on as it comes (no "chardelay").
    static std::string Configuration(const std::string& device, int rfc2217Port, int rawPort,
                                     unsigned deviceBaud, const std::string& host = "127.0.0.1");

    // The rate the device is set to now, read from its line settings (0
    // when it cannot be read). ser2net sets it while a client is
    // connected, and hangs the line up (rate 0) when the last one goes.
    static unsigned DeviceBaud(const std::string& device);

private:
    bool StartOnce(std::string* error);
    bool Listening() const;

    std::string m_device;
    unsigned m_deviceBaud;
    std::string m_folder;
    std::string m_configurationPath;
    std::string m_logPath;
    int m_rfc2217Port = 0;
    int m_rawPort = 0;
    pid_t m_pid = -1;
    double m_startSeconds = 0;
};

} // namespace testsupport
