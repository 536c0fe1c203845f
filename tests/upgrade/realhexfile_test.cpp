/*
 * Turns one generated binary image into HEX files with real command-line tools and feeds each
 * result to VerifyUpgradeFile. For each entry of kTools, SetUp makes a folder with the image, the
 * test runs the tool through RunTool, and ReadFileContent loads what it wrote. The verdict and the
 * last log line must match the entry; for a file that passes, the words must also rebuild the
 * image.
 */
#include "upgrade/filecontent.h"
#include "upgrade/upgradefile.h"

#include "tests/upgrade/upgradetestsupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this; it hands the tool the test's own environment.
extern char** environ;

namespace {

// Files made by the tools a firmware build really uses, from one binary
// image of 300 bytes. A tool that is missing fails the test: scripts/setup
// installs srecord and binutils.
struct Tool {
    const char* name;
    std::vector<std::string> args; // {in} and {out} are replaced by the paths
    bool passed;
    std::string message;
};

// With 64 data bytes a record is 1 + 8 + 128 + 2 = 139 characters, too long to be accepted. The
// start address 0x20000 does not fit 16 bits, which forces objcopy to write an extended address
// record.
const std::vector<Tool> kTools = {
    {"srec_cat, 16-bit addresses",
     {"srec_cat", "{in}", "-binary", "-o", "{out}", "-intel", "-address-length=2"},
     true,
     "File verified"},
    {"objcopy", {"objcopy", "-I", "binary", "-O", "ihex", "{in}", "{out}"}, true, "File verified"},
    {"srec_cat, linear address record",
     {"srec_cat", "{in}", "-binary", "-o", "{out}", "-intel"},
     false,
     "ERROR - bad record type '04'"},
    {"objcopy, segment address record",
     {"objcopy", "-I", "binary", "-O", "ihex", "--change-addresses", "0x20000", "{in}", "{out}"},
     false,
     "ERROR - bad record type '02'"},
    {"srec_cat, 64-byte records",
     {"srec_cat", "{in}", "-binary", "-o", "{out}", "-intel", "-address-length=2",
      "-Output_Block_Size=64"},
     false,
     "ERROR - wrong line length"},
};

// Runs a program found on PATH and returns "" or why it did not succeed.
std::string RunTool(const std::vector<std::string>& args)
{
    // The pointers borrow the strings in args, so args must stay unchanged until the child is
    // started. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The error comes back as the return value, not in errno, hence strerror(spawned).
    const int spawned = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (spawned != 0)
        return args[0] + " cannot be started (" + std::strerror(spawned) +
               "); scripts/setup installs it";
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return args[0] + ": waitpid failed";
    if (!WIFEXITED(status))
        return args[0] + " was killed";
    // A failed exec may show only as exit status 127 of the child, so this is tested before the
    // general failure.
    if (WEXITSTATUS(status) == 127)
        return args[0] + " was not found on PATH; scripts/setup installs it";
    if (WEXITSTATUS(status) != 0)
        return args[0] + " exited with " + std::to_string(WEXITSTATUS(status));
    return "";
}

class RealHexFile : public testing::TestWithParam<Tool> {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/realhex-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // The values start 11, 48, 85 and neighbours always differ, so swapped bytes in a word
        // would show.
        for (int i = 0; i < 300; ++i)
            m_image.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
        // The temporary stream closes at the end of the statement, so the image is complete on
        // disk before the tool runs.
        std::ofstream(m_dir + "/image.bin", std::ios::binary) << m_image;
    }
    void TearDown() override
    {
        // rmdir removes only an empty folder, so the files go first; image.hex may not exist if
        // the tool failed.
        std::remove((m_dir + "/image.bin").c_str());
        std::remove((m_dir + "/image.hex").c_str());
        rmdir(m_dir.c_str());
    }
    std::string m_dir;
    std::string m_image;
};

TEST_P(RealHexFile, CheckedAsItsRecordTypesSay)
{
    const Tool& tool = GetParam();
    std::vector<std::string> args;
    for (const auto& arg : tool.args)
        args.push_back(arg == "{in}"    ? m_dir + "/image.bin"
                       : arg == "{out}" ? m_dir + "/image.hex"
                                        : arg);
    const std::string failure = RunTool(args);
    ASSERT_EQ(failure, "");

    const FileContent file = ReadFileContent(m_dir + "/image.hex", 300000);
    ASSERT_TRUE(file.ok) << file.error;
    LevelLog log;
    RecordingSink sink;
    const UpgradeFileCheck check = VerifyUpgradeFile(file.bytes, log, sink);
    EXPECT_EQ(check.passed, tool.passed);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().second, tool.message);
    if (!tool.passed)
        return;
    ASSERT_EQ(check.words.size(), m_image.size() / 2);
    for (std::size_t i = 0; i < check.words.size(); ++i) {
        // char may be signed; without the cast a byte such as 0x9F would spread its sign bits over
        // the high half. Word 0 comes from 0x0B and 0x30 and is 0x300B.
        const auto low = static_cast<uint8_t>(m_image[2 * i]);
        const auto high = static_cast<uint8_t>(m_image[2 * i + 1]);
        EXPECT_EQ(check.words[i],
                  (FlashWord{static_cast<uint16_t>(i), static_cast<uint16_t>(low | high << 8)}))
            << "word " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, RealHexFile, testing::ValuesIn(kTools),
                         [](const testing::TestParamInfo<Tool>& param) {
                             std::string name;
                             for (const char* p = param.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
