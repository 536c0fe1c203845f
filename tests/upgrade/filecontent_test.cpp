/*
 * Writes small files into a scratch folder and checks what ReadFileContent returns for them: the
 * exact bytes on success, or ok false with a message that names the path.
 */
#include "upgrade/filecontent.h"

#include "tests/support/scratchdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class FileContentTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.Ok()); }
    std::string Write(const std::string& bytes)
    {
        const std::string path = m_dir.File("f");
        ScratchDir::Write(path, bytes);
        return path;
    }
    ScratchDir m_dir;
};

TEST_F(FileContentTest, ReadsEveryByteUpToTheBound)
{
    // The explicit length 6 keeps the NUL inside the text; without it the string would end at the
    // b. The bound equals the 20006 bytes written, so a file exactly at the limit must pass.
    const std::string bytes = std::string("a\r\nb\0c", 6) + std::string(20000, 'x');
    const FileContent content = ReadFileContent(Write(bytes), bytes.size());
    EXPECT_TRUE(content.ok);
    EXPECT_EQ(content.bytes, bytes);
    EXPECT_EQ(content.error, "");
}

TEST_F(FileContentTest, RefusesAFileOverTheBound)
{
    // One byte over the bound is enough to be refused.
    const std::string path = Write(std::string(20001, 'x'));
    const FileContent content = ReadFileContent(path, 20000);
    EXPECT_FALSE(content.ok);
    EXPECT_EQ(content.error, "Cannot read '" + path + "': larger than 20000 bytes");
}

TEST_F(FileContentTest, NamesThePathAndTheSystemsReason)
{
    const std::string missing = m_dir.File("missing.hex");
    EXPECT_EQ(ReadFileContent(missing, 100).error,
              "Cannot read '" + missing + "': No such file or directory");
    const FileContent directory = ReadFileContent(m_dir.Path(), 100);
    EXPECT_FALSE(directory.ok);
    EXPECT_EQ(directory.error, "Cannot read '" + m_dir.Path() + "': Is a directory");
}

} // namespace
