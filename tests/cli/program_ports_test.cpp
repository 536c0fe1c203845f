// dynaskop-cli ports as a real process: the list is the machine's own, so
// only what holds on any machine is checked, and that both forms agree.
#include "tests/cli/clirun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

using namespace clitest;

namespace {

TEST(CliPorts, TextAndJsonNameTheSameDevicesInTheSameOrder)
{
    const CliResult text = RunCli({"ports"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.err, "");
    const CliResult json = RunCli({"ports", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.err, "");

    const nlohmann::json ports = nlohmann::json::parse(json.out);
    ASSERT_TRUE(ports.is_array()) << json.out;
    std::vector<std::string> fromJson;
    for (const nlohmann::json& port : ports) {
        const std::string path = port.at("path");
        // Windows names a port, where Linux gives the device's path.
        if (UnderWine())
            EXPECT_EQ(path.rfind("COM", 0), 0u) << path;
        else
            EXPECT_TRUE(std::filesystem::exists(path)) << path;
        fromJson.push_back(path);
    }
    std::vector<std::string> fromText;
    for (const std::string& line : Lines(text.out))
        fromText.push_back(line.substr(0, line.find("  ")));
    if (fromJson.empty())
        EXPECT_EQ(text.out, "no serial ports found\n");
    else
        EXPECT_EQ(fromText, fromJson) << text.out;
}

} // namespace
