// A file read whole up to a limit: the bytes as stored, or why not.
#include "platform/filesystem.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/scratchdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

using Outcome = platform::CappedFile::Outcome;

class CappedFileTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
    // that was not made.
    void SetUp() override { ASSERT_TRUE(m_dir.Ok()); }
    ScratchDir m_dir;
};

TEST_F(CappedFileTest, ReadsEveryByteUpToTheLimit)
{
    // The count of 6 keeps the NUL and the "c" after it; without it the string would end at "b".
    // The line ending must come back as stored too. The limit passed below is the exact size,
    // 20006, so a file that just fits is still read.
    const std::string bytes = std::string("a\r\nb\0c", 6) + std::string(20000, 'x');
    ScratchDir::Write(m_dir.File("f"), bytes);
    const platform::CappedFile file = platform::ReadCappedFile(m_dir.File("f"), bytes.size());
    EXPECT_EQ(file.outcome, Outcome::Read);
    EXPECT_EQ(file.bytes, bytes);
}

TEST_F(CappedFileTest, AFileOverTheLimitIsRefusedWithItsSize)
{
    // One byte over the limit, the smallest excess: the size is reported, but none of the content
    // is handed over.
    ScratchDir::Write(m_dir.File("f"), std::string(20001, 'x'));
    const platform::CappedFile file = platform::ReadCappedFile(m_dir.File("f"), 20000);
    EXPECT_EQ(file.outcome, Outcome::TooLarge);
    EXPECT_EQ(file.size, 20001u);
    EXPECT_EQ(file.bytes, "");
}

TEST_F(CappedFileTest, AFileWithoutASizeIsRefusedOnceItGaveMoreThanTheLimit)
{
    // The kernel's own files are regular, of size 0, and hold what they hold
    // only when read.
    const platform::CappedFile file = platform::ReadCappedFile("/proc/self/status", 10);
    EXPECT_EQ(file.outcome, Outcome::TooLarge);
    // A size of 0 would be misleading here, so none is given; the refusal can only come from
    // reading past 10 bytes.
    EXPECT_FALSE(file.size.has_value());
}

TEST_F(CappedFileTest, AFifoOrADeviceIsRefusedUnread)
{
    GuardedFifo fifo(m_dir.File("fifo"));
    ASSERT_TRUE(fifo.Ok());
    // Reading would go wrong differently for each: the FIFO has no writer to wait for, /dev/zero
    // never ends, and /dev/null would pass for an empty file.
    for (const std::string& path :
         {fifo.Path(), std::string("/dev/zero"), std::string("/dev/null")}) {
        const platform::CappedFile file = platform::ReadCappedFile(path, 20000);
        EXPECT_EQ(file.outcome, Outcome::CannotOpen) << path;
        EXPECT_EQ(file.error, platform::kNotRegularFile) << path;
        EXPECT_EQ(file.bytes, "") << path;
    }
}

TEST_F(CappedFileTest, AMissingFileAndAFolderGiveTheSystemsError)
{
    const platform::CappedFile missing = platform::ReadCappedFile(m_dir.File("missing"), 100);
    EXPECT_EQ(missing.outcome, Outcome::CannotOpen);
    EXPECT_EQ(missing.error, ENOENT);
    // A folder can be opened for reading and fails only at the read, hence ReadFailed with EISDIR
    // and not CannotOpen.
    const platform::CappedFile folder = platform::ReadCappedFile(m_dir.Path(), 100);
    EXPECT_EQ(folder.outcome, Outcome::ReadFailed);
    EXPECT_EQ(folder.error, EISDIR);
    EXPECT_EQ(folder.bytes, "");
}

} // namespace
