// The ser2net fixture in front of dynaskop-sim's pty, talked to with plain
// loopback sockets: a request on the raw port reaches the simulator and its
// reply comes back; a rate asked over RFC 2217 is the rate ser2net sets on
// the device, while the raw port keeps the configuration's; and a server
// stopped and started again serves on the same ports.
#include "tests/cli/clirun.h"
#include "tests/cli/simserver.h"
#include "tests/support/ser2netfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace clitest;
using testsupport::Ser2netFixture;

namespace {

constexpr uint8_t kIac = 255, kWill = 251, kSb = 250, kSe = 240, kComPortOption = 44;
constexpr uint8_t kSetBaudRate = 1, kServerSetBaudRate = 101;

// A client socket on the loopback port; -1 when it is refused.
int Connect(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return fd;
    }
    if (fd >= 0)
        close(fd);
    return -1;
}

class Socket {
public:
    explicit Socket(int port) : m_fd(Connect(port)) {}
    ~Socket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool Ok() const { return m_fd >= 0; }
    bool Send(const Bytes& bytes) const
    {
        return send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // Reads until done(received) or the end of the connection or a few
    // seconds without it; what came.
    template <class Done> Bytes ReadUntil(Done done) const
    {
        Bytes received;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done(received) && std::chrono::steady_clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            uint8_t buffer[256];
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            received.insert(received.end(), buffer, buffer + n);
        }
        return received;
    }
    // The end of the connection seen within a few seconds (what arrives
    // before it is dropped).
    bool Closed() const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            uint8_t buffer[256];
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno == ECONNRESET))
                return true;
        }
        return false;
    }

private:
    int m_fd;
};

bool Holds(const Bytes& received, const Bytes& part)
{
    return std::search(received.begin(), received.end(), part.begin(), part.end()) !=
           received.end();
}

class Ser2netTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!Ser2netFixture::Available())
            GTEST_SKIP() << "ser2net is not installed (scripts/setup installs it)";
        if (UnderWine())
            GTEST_SKIP() << "no dynaskop-cli runs here: the Linux run covers it";
        ASSERT_TRUE(sim.Ok());
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        RecordProperty("ser2net_start_seconds", std::to_string(server.StartSeconds()));
    }

    // A read of EEPROM 1 on the raw port comes back as the simulator's reply.
    void ExpectRawRead()
    {
        Socket raw(server.RawPort());
        ASSERT_TRUE(raw.Ok());
        ASSERT_TRUE(raw.Send(ReadEeprom(1)));
        const Bytes reply = Reply(2, 1, 0, 0x10);
        EXPECT_EQ(raw.ReadUntil([](const Bytes& r) { return r.size() >= 7; }), reply);
    }

    SimServer sim;
    Ser2netFixture server{sim.Pty()};
};

TEST_F(Ser2netTest, TheRawPortCarriesARequestToTheControllerAndItsReplyBack)
{
    const std::size_t before = sim.Requests().size();
    ExpectRawRead();
    EXPECT_EQ(sim.Requests().size(), before + 1);
    EXPECT_EQ(sim.Requests().back(), ReadEeprom(1));
}

TEST_F(Ser2netTest, TheRateAskedOverRfc2217IsTheDevicesAndTheRawPortKeepsTheServers)
{
    {
        Socket raw(server.RawPort());
        ASSERT_TRUE(raw.Ok());
        raw.Send(ReadEeprom(1)); // the device is open once the first byte went through
        raw.ReadUntil([](const Bytes& r) { return r.size() >= 7; });
        EXPECT_EQ(Ser2netFixture::DeviceBaud(sim.Pty()), 19200u);
        EXPECT_TRUE(server.DeviceOpen());
    }
    // Both ports serve the one device: the other is turned away until the
    // first has let it go.
    ASSERT_TRUE(server.WaitForDeviceClosed(5000));

    Socket telnet(server.Rfc2217Port());
    ASSERT_TRUE(telnet.Ok());
    // 9600 as four bytes, most significant first.
    const Bytes setRate = {kIac, kSb, kComPortOption, kSetBaudRate, 0, 0, 0x25, 0x80, kIac, kSe};
    const Bytes answer = {kIac, kSb, kComPortOption, kServerSetBaudRate, 0, 0, 0x25, 0x80,
                          kIac, kSe};
    ASSERT_TRUE(telnet.Send({kIac, kWill, kComPortOption}));
    ASSERT_TRUE(telnet.Send(setRate));
    const Bytes received = telnet.ReadUntil([&answer](const Bytes& r) { return Holds(r, answer); });
    ASSERT_TRUE(Holds(received, answer)) << std::string(received.begin(), received.end());
    EXPECT_EQ(Ser2netFixture::DeviceBaud(sim.Pty()), 9600u);
}

TEST_F(Ser2netTest, AStoppedServerDropsItsClientAndServesAgainOnTheSamePorts)
{
    ExpectRawRead();
    const int rfc2217Port = server.Rfc2217Port();
    const int rawPort = server.RawPort();
    Socket connected(rawPort);
    ASSERT_TRUE(connected.Ok());

    server.Stop();
    EXPECT_TRUE(connected.Closed());
    EXPECT_FALSE(Socket(rawPort).Ok());

    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    EXPECT_EQ(server.Rfc2217Port(), rfc2217Port);
    EXPECT_EQ(server.RawPort(), rawPort);
    ExpectRawRead();
}

// The configuration README gives for a controller on /dev/ttyUSB0 is the
// one these tests run ser2net with.
TEST(Ser2netConfiguration, TheReadmesIsTheFixtures)
{
    std::ifstream in(DYNASKOP_SOURCE_DIR "/README.md");
    const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string configuration =
        Ser2netFixture::Configuration("/dev/ttyUSB0", 4001, 4002, 9600, "0.0.0.0");
    EXPECT_NE(readme.find("```yaml\n" + configuration + "```\n"), std::string::npos)
        << "README.md does not hold:\n"
        << configuration;
}

} // namespace
