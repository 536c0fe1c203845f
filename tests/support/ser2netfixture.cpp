/*
 * Runs ser2net as a child process and follows it from outside through /proc: the kernel's TCP
 * table tells when it listens, the child's descriptor links tell whether it holds the device. The
 * constructor makes the scratch folder, Start settles the ports, and StartOnce writes the
 * configuration, spawns the child and polls until both ports show up. The methods share m_pid:
 * above zero it names a child that is still to be waited for, and it goes back to -1 once that
 * child has been reaped.
 */
#include "tests/support/ser2netfixture.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {

constexpr const char* kProgram = "/usr/sbin/ser2net";
constexpr auto kListenBound = std::chrono::seconds(5);
constexpr auto kStopBound = std::chrono::seconds(5);

// Two ports nobody listens on now: the kernel picks them while both
// sockets are bound, so they differ.
bool FreePorts(int* first, int* second)
{
    // -1 marks a socket that was never made, so the closing loop skips it when the first round
    // fails.
    int sockets[2] = {-1, -1};
    int ports[2] = {0, 0};
    bool ok = true;
    for (int i = 0; i < 2 && ok; ++i) {
        sockets[i] = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The braces leave sin_port at 0, which lets bind take a port of the kernel's choosing;
        // getsockname then writes that port back into address.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ok = sockets[i] >= 0 &&
             bind(sockets[i], reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
             getsockname(sockets[i], reinterpret_cast<sockaddr*>(&address), &length) == 0;
        ports[i] = ntohs(address.sin_port);
    }
    // Closed before the caller sees the ports, since ser2net has to bind them itself.
    for (int fd : sockets)
        if (fd >= 0)
            close(fd);
    *first = ports[0];
    *second = ports[1];
    return ok;
}

// The loopback ports in the listening state, from the kernel's table:
// "  0: 0100007F:B7FE 00000000:0000 0A ...".
std::vector<int> ListeningLoopbackPorts()
{
    std::vector<int> ports;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.rfind("0100007F:", 0) == 0)
            ports.push_back(static_cast<int>(std::stoul(local.substr(9), nullptr, 16)));
    }
    return ports;
}

// On Linux a speed_t is a code, not a rate (B9600 is octal 15), hence the table. The result 0
// stands for B0 as well as for a code that is not listed.
unsigned BaudOf(speed_t speed)
{
    static const std::pair<speed_t, unsigned> kRates[] = {
        {B0, 0},           {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},
        {B150, 150},       {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},
        {B1800, 1800},     {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},
        {B38400, 38400},   {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800},
        {B921600, 921600},
    };
    for (const auto& [code, baud] : kRates)
        if (code == speed)
            return baud;
    return 0;
}

} // namespace

Ser2netFixture::Ser2netFixture(std::string device, unsigned deviceBaud)
    : m_device(std::move(device)), m_deviceBaud(deviceBaud)
{
    std::string pattern =
        std::filesystem::temp_directory_path().string() + "/dynaskop-ser2net-XXXXXX";
    // mkdtemp overwrites the X's in place, so pattern holds the real name afterwards. When it
    // fails, m_folder stays empty; Start refuses to run then, and the destructor has nothing to
    // remove.
    if (mkdtemp(pattern.data()) != nullptr) {
        m_folder = pattern;
        m_configurationPath = m_folder + "/ser2net.yaml";
        m_logPath = m_folder + "/ser2net.log";
    }
}

Ser2netFixture::~Ser2netFixture()
{
    // The server goes first, as it has its log open in the folder that is removed next.
    Stop();
    std::error_code ignored;
    if (!m_folder.empty())
        std::filesystem::remove_all(m_folder, ignored);
}

bool Ser2netFixture::Available()
{
    return access(kProgram, X_OK) == 0;
}

std::string Ser2netFixture::Configuration(const std::string& device, int rfc2217Port, int rawPort,
                                          unsigned deviceBaud, const std::string& host)
{
    // Both ports lead to the same device; a new client takes it over.
    const auto connection = [&](const std::string& name, const std::string& accepter, int port) {
        return "connection: &" + name + "\n  accepter: " + accepter + "," + host + "," +
               std::to_string(port) + "\n  connector: serialdev," + device + "," +
               std::to_string(deviceBaud) +
               "n81,local\n"
               "  options:\n"
               "    kickolduser: true\n"
               "    chardelay: false\n";
    };
    return "%YAML 1.1\n---\n" +
           connection("controller-rfc2217", "telnet(rfc2217),tcp", rfc2217Port) +
           connection("controller-raw", "tcp", rawPort);
}

unsigned Ser2netFixture::DeviceBaud(const std::string& device)
{
    // O_NONBLOCK keeps open from waiting for a carrier, O_NOCTTY keeps the device from becoming
    // the controlling terminal, and O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    termios tio{};
    const bool read = tcgetattr(fd, &tio) == 0;
    close(fd);
    return read ? BaudOf(cfgetospeed(&tio)) : 0;
}

std::string Ser2netFixture::Rfc2217Url() const
{
    return "rfc2217://127.0.0.1:" + std::to_string(m_rfc2217Port);
}

std::string Ser2netFixture::SocketUrl() const
{
    return "socket://127.0.0.1:" + std::to_string(m_rawPort);
}

std::string Ser2netFixture::Log() const
{
    // Gives an empty string while there is no log file. Later starts append to the same file, so
    // the text covers earlier runs too.
    std::ifstream in(m_logPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Ser2netFixture::Listening() const
{
    const std::vector<int> ports = ListeningLoopbackPorts();
    const auto has = [&ports](int port) {
        for (int p : ports)
            if (p == port)
                return true;
        return false;
    };
    return has(m_rfc2217Port) && has(m_rawPort);
}

bool Ser2netFixture::DeviceOpen() const
{
    if (m_pid <= 0)
        return false;
    std::error_code error;
    // The links under /proc/PID/fd name the resolved path, so a device given through a symbolic
    // link must be resolved before the two can be equal.
    const std::filesystem::path device = std::filesystem::canonical(m_device, error);
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(m_pid) + "/fd", error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == device)
            return true;
    }
    return false;
}

bool Ser2netFixture::WaitForDeviceClosed(int timeoutMs) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The device is looked at before the clock, so one that is closed already gives true even with
    // a timeout of 0.
    while (DeviceOpen()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool Ser2netFixture::Start(std::string* error)
{
    if (m_folder.empty()) {
        if (error != nullptr)
            *error = "no scratch folder for ser2net";
        return false;
    }
    // A port other than 0 was picked by an earlier start; it is kept so that clients find the
    // server at the same URLs.
    if (m_rfc2217Port != 0)
        return StartOnce(error);
    // A port picked as free may be taken by another program before ser2net
    // binds it; new ones are tried then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!FreePorts(&m_rfc2217Port, &m_rawPort)) {
            if (error != nullptr)
                *error = "no free loopback port";
            return false;
        }
        // A failed try leaves its message in error even if the next one succeeds, so error counts
        // only when Start returns false.
        if (StartOnce(error))
            return true;
    }
    return false;
}

bool Ser2netFixture::StartOnce(std::string* error)
{
    // A child still running would hold the ports, and its pid would be lost when posix_spawn
    // writes the new one.
    Stop();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // ser2net reads it.
    std::ofstream(m_configurationPath)
        << Configuration(m_device, m_rfc2217Port, m_rawPort, m_deviceBaud);

    // -n: in the foreground; -d: its messages on stdout and stderr rather
    // than in syslog; -u: no UUCP lock file in /var/lock. Without -P it
    // writes no pid file.
    std::vector<std::string> args = {kProgram, "-n", "-d", "-u", "-c", m_configurationPath};
    // These pointers lead into the strings of args, which must stay unchanged until posix_spawn
    // has returned.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The actions run in the order they were added: standard output already leads to the log when
    // standard error is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawn(&m_pid, kProgram, &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (m_pid <= 0) {
        if (error != nullptr)
            *error = std::string("cannot start ") + kProgram;
        return false;
    }

    while (std::chrono::steady_clock::now() - start < kListenBound) {
        if (Listening()) {
            m_startSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return true;
        }
        int status = 0;
        // waitpid has reaped the child here, so its pid may be given to another process; -1 keeps
        // the Stop below from signalling it.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Stopped before Log() is read, so the message has all that the server wrote.
    Stop();
    if (error != nullptr)
        *error = "ser2net did not listen on 127.0.0.1:" + std::to_string(m_rfc2217Port) +
                 " and :" + std::to_string(m_rawPort) + ": " + Log();
    return false;
}

void Ser2netFixture::Stop()
{
    // More than a shortcut: kill with 0 would signal the whole process group, and with -1 every
    // process it may reach.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // 0 means the child still runs; a negative result means there is no child to wait for.
        const pid_t ended = waitpid(m_pid, nullptr, WNOHANG);
        if (ended == m_pid || ended < 0)
            break;
        if (std::chrono::steady_clock::now() - start > kStopBound) {
            kill(m_pid, SIGKILL);
            // SIGKILL cannot be caught or ignored, so this wait may block without a bound of its
            // own.
            waitpid(m_pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_pid = -1;
}

} // namespace testsupport
