// dynaskop-cli as a real process against dynaskop-sim on a pty: the
// commands that only read, their text and JSON output, and the requests
// they put on the line.
#include "tests/cli/clirun.h"
#include "tests/cli/simserver.h"
#include "tests/support/ptypair.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <poll.h>
#include <thread>
#include <unistd.h>

using namespace clitest;

namespace {

// Tests start a simulated controller with chosen memory cells, run the tool as a process, and
// compare its exit status, both output streams and often the exact list of requests the simulator
// recorded. This text is what the unchanged simulator must yield, whether its port is given as a
// pty path or as a COM name. The last test uses a bare pty and a thread in the controller's place,
// because it needs a reply on the line before any request.
const char* const kFactoryInfo = "model 0 ZL-100\n"
                                 "max-current 80 80 %\n"
                                 "under-voltage 166 17.0 Volts\n"
                                 "over-voltage 487 50.0 Volts\n"
                                 "throttle-up 3 3\n"
                                 "throttle-down 7 7\n"
                                 "brake-current 60 60 %\n"
                                 "switch-byte 2\n"
                                 "high-pedal-disable off\n"
                                 "plug-brake on\n"
                                 "high-pedal-disable-changeable yes\n";

// Eleven cells give eleven lines, but not one to one: the switch byte alone yields three lines,
// itself and two on/off settings, while an over-voltage of 487 is too large for one byte-sized
// cell.
TEST(CliInfo, FactoryControllerInTheControlPanelsReadingOrder)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(At(sim.Pty(), {"info"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kFactoryInfo);
    EXPECT_EQ(r.err, "");

    std::vector<Bytes> expected;
    for (uint8_t cell : {127, 4, 16, 17, 7, 8, 9, 10, 11, 5, 23})
        expected.push_back(ReadEeprom(cell));
    // Comparing the whole list also catches a repeated, additional or reordered read, which the
    // printed text would not show.
    EXPECT_EQ(sim.Requests(), expected);
}

// On Windows a port is named COMn, as Wine names the pty it is given as
// one (a link in the prefix's dosdevices folder).
TEST(CliInfo, ComNameOpensThePortOfThatNumber)
{
    if (!UnderWine())
        GTEST_SKIP() << "Linux names COM1..COM9 for the built-in ports only";
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    // Each test has its own pty, so a number made from the pty's is free.
    const int number = 10 + std::atoi(sim.Pty().substr(sim.Pty().rfind('/') + 1).c_str());
    // The number is the pty's plus 10, which keeps clear of COM1 to COM9: /dev/pts/3 becomes
    // COM13. A pty above 246 would pass 256 and stops the test here.
    ASSERT_LE(number, 256) << sim.Pty();
    const char* prefix = std::getenv("WINEPREFIX");
    const std::filesystem::path link =
        std::filesystem::path(prefix != nullptr ? prefix : DYNASKOP_WINE_PREFIX) / "dosdevices" /
        ("com" + std::to_string(number));
    std::error_code ignored;
    // A link left by a run that was cut short would make create_symlink throw, so it goes first.
    // The error_code form keeps a failed removal from throwing.
    std::filesystem::remove(link, ignored);
    std::filesystem::create_symlink(sim.Pty(), link);
    const std::string name = "COM" + std::to_string(number);
    const CliResult r = RunCli({"--port", name, "info"});
    // The link is removed before the results are checked, and no assertion that could leave the
    // test stands between its creation and this line.
    std::filesystem::remove(link, ignored);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kFactoryInfo);
    EXPECT_EQ(sim.Requests().size(), 11u);
}

TEST(CliInfo, JsonHoldsTheSameValues)
{
    // Both cells differ from the factory state, so the flags must come out reversed: a switch byte
    // of 1 gives high-pedal-disable on and plug-brake off, where the factory's 2 gives the
    // opposite, and 0 in cell 23 makes the setting unchangeable.
    SimServer sim({"--eeprom", "23=0", "--eeprom", "5=1"});
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(At(sim.Pty(), {"info", "--json"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(Lines(r.out).size(), 1u);
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["model"]["code"], 0);
    EXPECT_EQ(j["model"]["name"], "ZL-100");
    EXPECT_EQ(j["under-voltage"]["stored"], 166);
    // The shown value must be 17.0 to within a few units in the last place, so JSON has to carry
    // the same rounded figure as the text, not a longer fraction.
    EXPECT_DOUBLE_EQ(j["under-voltage"]["shown"].get<double>(), 17.0);
    EXPECT_EQ(j["under-voltage"]["unit"], "Volts");
    EXPECT_DOUBLE_EQ(j["over-voltage"]["shown"].get<double>(), 50.0);
    EXPECT_EQ(j["max-current"]["shown"], 80);
    EXPECT_EQ(j["throttle-up"]["shown"], 3);
    EXPECT_EQ(j["throttle-down"]["shown"], 7);
    EXPECT_EQ(j["brake-current"]["shown"], 60);
    EXPECT_EQ(j["switch-byte"], 1);
    EXPECT_EQ(j["high-pedal-disable"], true);
    EXPECT_EQ(j["plug-brake"], false);
    EXPECT_EQ(j["high-pedal-disable-changeable"], false);
}

// Only the shown value is held to the model's range; the stored count is printed as read. Thus 166
// shows as 16.0, 487 as 30.0, and a throttle-down of 20 as 15.
TEST(CliInfo, ModelEightHasItsOwnRangesAndAboveRangeValuesShowAtTheEnd)
{
    // The factory counts 166 and 487 lie above ZL-108's spans of 73 and 146.
    SimServer sim({"--eeprom", "127=8", "--eeprom", "10=20"});
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(At(sim.Pty(), {"info"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "model 8 ZL-108");
    EXPECT_EQ(lines[2], "under-voltage 166 16.0 Volts");
    EXPECT_EQ(lines[3], "over-voltage 487 30.0 Volts");
    EXPECT_EQ(lines[5], "throttle-down 20 15");
}

// A code without a name is no error: the run still ends with 0 and prints the number beside
// UNKNOWN.
TEST(CliInfo, UnknownModelCodeShowsUnknown)
{
    SimServer sim({"--eeprom", "127=200"});
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(At(sim.Pty(), {"info"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.out).at(0), "model 200 UNKNOWN");
}

// One command line without its port, the complete standard output it must give, and the single
// request it may send.
struct GetCase {
    std::vector<std::string> args;
    std::string out;
    Bytes request;
};

// GoogleTest prints a parameter through this operator, so a failing case is named by its command
// instead of a dump of bytes.
std::ostream& operator<<(std::ostream& os, const GetCase& c)
{
    for (const std::string& a : c.args)
        os << a << ' ';
    return os;
}

class CliGet : public testing::TestWithParam<GetCase> {};

TEST_P(CliGet, PrintsTheCellsAndSendsOneRequest)
{
    // The three RAM cells lie across the end of the address space, so a read at 254 has to go on
    // from 255 to 0.
    SimServer sim(
        {"--ram", "254=11", "--ram", "255=22", "--ram", "0=33", "--flash", "0xFFFF=0x1234"});
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(At(sim.Pty(), GetParam().args));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, GetParam().out);
    EXPECT_EQ(sim.Requests(), std::vector<Bytes>{GetParam().request});
}

// Addresses are taken in decimal or with 0x and printed in decimal, and --json may stand before or
// after the command. One get-ram request brings three cells. A FLASH word is printed whole: 0x1234
// at the last address, 0xFFFF, gives 4660.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliGet,
    testing::Values(GetCase{{"get-eeprom", "7"}, "eeprom 7 166\n", ReadEeprom(7)},
                    GetCase{{"get-eeprom", "0x7f"}, "eeprom 127 0\n", ReadEeprom(127)},
                    GetCase{{"get-eeprom", "7", "--json"},
                            "{\"memory\":\"eeprom\",\"address\":7,\"value\":166}\n",
                            ReadEeprom(7)},
                    GetCase{
                        {"get-ram", "254"}, "ram 254 11\nram 255 22\nram 0 33\n", Request(4, 254)},
                    GetCase{{"get-ram", "0xFE", "--json"},
                            "{\"memory\":\"ram\",\"address\":254,\"values\":[11,22,33]}\n",
                            Request(4, 254)},
                    GetCase{{"get-flash", "0x1000"}, "flash 4096 13312\n", ReadFlash(0x1000)},
                    GetCase{{"get-flash", "65535"}, "flash 65535 4660\n", ReadFlash(0xFFFF)},
                    GetCase{{"--json", "get-flash", "4097"},
                            "{\"memory\":\"flash\",\"address\":4097,\"value\":13322}\n",
                            ReadFlash(0x1001)}));

TEST(CliThrottle, RecognisesTheFactoryLinearTable)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(At(sim.Pty(), {"throttle"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "sensor 255 0-5k\ncurve Linear\n");
    // Not a terminal, so no progress bar.
    EXPECT_EQ(r.err, "");

    const std::vector<Bytes> requests = sim.Requests();
    // Three EEPROM cells and 256 FLASH words make 259, so the table is read in full even when only
    // the curve's name is printed.
    ASSERT_EQ(requests.size(), 259u);
    EXPECT_EQ(requests[0], ReadEeprom(22));
    EXPECT_EQ(requests[1], ReadEeprom(0));
    EXPECT_EQ(requests[2], ReadEeprom(1));
    // An assertion rather than an expectation, so that one shifted read does not report up to 256
    // failures.
    for (uint16_t i = 0; i < 256; ++i)
        ASSERT_EQ(requests[3u + i], ReadFlash(static_cast<uint16_t>(0x1000 + i))) << i;
}

TEST(CliThrottle, TableAndJsonCarryTheValuesRead)
{
    // One entry off: no built-in curve any more.
    SimServer sim({"--flash", "0x1080=0x3463", "--eeprom", "22=2"});
    ASSERT_TRUE(sim.Ok());
    const CliResult text = RunCli(At(sim.Pty(), {"throttle", "--table"}));
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const std::vector<std::string> lines = Lines(text.out);
    ASSERT_EQ(lines.size(), 258u);
    EXPECT_EQ(lines[0], "sensor 2 ez-inductive");
    EXPECT_EQ(lines[1], "curve Custom");
    EXPECT_EQ(lines[2], "entry 0 0");
    EXPECT_EQ(lines[3], "entry 1 10");
    EXPECT_EQ(lines[2 + 0x80], "entry 128 99");
    EXPECT_EQ(lines[257], "entry 255 255");

    const CliResult json = RunCli(At(sim.Pty(), {"throttle", "--table", "--json"}));
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["sensor"]["code"], 2);
    EXPECT_EQ(j["sensor"]["name"], "ez-inductive");
    EXPECT_EQ(j["curve"], "Custom");
    ASSERT_EQ(j["table"].size(), 256u);
    // Each text line is rebuilt from the JSON value. The two runs read the controller separately,
    // so this compares two complete readings.
    for (std::size_t i = 0; i < 256; ++i)
        EXPECT_EQ("entry " + std::to_string(i) + " " + std::to_string(j["table"][i].get<int>()),
                  lines[2 + i]);

    const CliResult plain = RunCli(At(sim.Pty(), {"throttle", "--json"}));
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // Without --table the key is left out altogether, not given as an empty array.
    EXPECT_FALSE(nlohmann::json::parse(plain.out).contains("table"));
}

TEST(CliLog, TrafficReachesTheLogFileAtLevelFourOnly)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string traffic = dir.File("traffic.log");
    const std::string quiet = dir.File("quiet.log");

    ASSERT_EQ(
        RunCli(At(sim.Pty(), {"--log", traffic, "--log-level", "4", "get-eeprom", "7"})).exitCode,
        0);
    // No --log-level here, so this run shows that the default level keeps the traffic out of the
    // file.
    ASSERT_EQ(RunCli(At(sim.Pty(), {"--log", quiet, "get-eeprom", "7"})).exitCode, 0);

    const std::string logged = ScratchDir::Read(traffic);
    EXPECT_NE(logged.find("Reading READEEPROM..."), std::string::npos) << logged;
    // The seven bytes of the request as sent, with the cell's address 0x07 in third place. In this
    // frame they add up to 256, so the low byte of the sum is zero.
    EXPECT_NE(logged.find("Sending: 0x5b 0x02 0x07 0x00 0x00 0x00 0x9c"), std::string::npos)
        << logged;
    EXPECT_EQ(ScratchDir::Read(quiet).find("Sending:"), std::string::npos);
}

} // namespace

namespace {

// Reads one request from the far end of the line, waiting at most 10 s.
Bytes ReadRequest(int fd)
{
    Bytes request;
    // A request is seven bytes long. The 10 s start anew for each byte, and a timeout or a poll
    // error returns what has arrived so far, which then matches no full request.
    while (request.size() < 7) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) != 1)
            break;
        uint8_t byte;
        if (read(fd, &byte, 1) == 1)
            request.push_back(byte);
    }
    return request;
}

} // namespace

TEST(CliStaleInput, AReplyLeftOnTheLineBeforeTheToolStartsAnswersNothing)
{
    // A previous run's request was answered after it had given up: the
    // reply (the cell's old value) waits on the line.
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    // The reply has the command and address of the request to come, so its content does not give
    // it away as old. Only the value tells them apart: 0x11, 17, is stale and 0x22, 34, is fresh.
    const Bytes stale = Reply(2, 7, 0, 0x11, 0);
    ASSERT_EQ(write(pty.Master(), stale.data(), stale.size()), 7);

    // RunCli returns only when the tool has ended, so the answer has to come from another thread.
    // It replies to the exact request alone and otherwise stays silent.
    std::thread controller([&] {
        if (ReadRequest(pty.Master()) == ReadEeprom(7)) {
            const Bytes reply = Reply(2, 7, 0, 0x22, 0);
            [[maybe_unused]] const ssize_t n = write(pty.Master(), reply.data(), reply.size());
        }
    });
    // With a single attempt, a run that took the old reply could not recover by asking again, and
    // the long wait leaves the thread time to answer.
    const CliResult r =
        RunCli(At(pty.SlavePath(), {"--retries", "1", "--retry-delay", "5000", "get-eeprom", "7"}));
    // The thread uses pty by reference and must end before pty does; a std::thread destroyed while
    // joinable would also end the whole test program. If no request comes, ReadRequest's timeout
    // lets the join return.
    controller.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "eeprom 7 34\n");
}
