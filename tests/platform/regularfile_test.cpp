// Every open of a file the tool reads or writes, given a FIFO or a device:
// refused at once as not a regular file, before anything is read or
// written; a regular file still opens, as an ordinary blocking descriptor.
#include "platform/filesystem.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/scratchdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

// An open as each caller makes it: the descriptor, or -1 with errno set.
struct OpenCase {
    const char* name;
    std::function<int(const std::string& path)> open;
};

void PrintTo(const OpenCase& c, std::ostream* out)
{
    *out << c.name;
}

// A stdio stream handed back as a descriptor of the same open file, which
// the test then owns.
int DescriptorOf(std::FILE* file)
{
    if (file == nullptr)
        return -1;
    const int fd = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
    std::fclose(file);
    return fd;
}

const OpenCase kOpens[] = {
    {"StdioRead",
     [](const std::string& path) { return DescriptorOf(platform::OpenStdioFile(path, "rb")); }},
    {"StdioWrite",
     [](const std::string& path) { return DescriptorOf(platform::OpenStdioFile(path, "ab")); }},
    {"Appending", platform::OpenForAppending},
    {"Writing", platform::OpenForWriting},
};

class RegularFileOnly : public testing::TestWithParam<OpenCase> {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.Ok()); }
    ScratchDir m_dir;
};

TEST_P(RegularFileOnly, AFifoAndDevicesAreRefusedAtOnce)
{
    // With neither end open, the FIFO would hold an open for reading until
    // a writer comes, and one for writing until a reader does.
    GuardedFifo fifo(m_dir.File("fifo"));
    ASSERT_TRUE(fifo.Ok());
    for (const std::string& path :
         {fifo.Path(), std::string("/dev/null"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        errno = 0;
        const int fd = GetParam().open(path);
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(errno, platform::kNotRegularFile);
        if (fd >= 0)
            ::close(fd);
    }
    EXPECT_EQ(platform::ErrorText(platform::kNotRegularFile), "not a regular file");
}

TEST_P(RegularFileOnly, ARegularFileOpensBlockingAsBefore)
{
    const std::string path = m_dir.File("plain");
    ScratchDir::Write(path, "kept");
    const int fd = GetParam().open(path);
    ASSERT_GE(fd, 0) << platform::ErrorText(errno);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);
    EXPECT_EQ(ScratchDir::Read(path), "kept");
}

INSTANTIATE_TEST_SUITE_P(Table, RegularFileOnly, testing::ValuesIn(kOpens),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
