// Replacing a file's content in one step, on the real disk.
#include "model/replacingfile.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/lockedfolder.h"
#include "tests/support/scratchdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;
using Names = std::set<std::string>;

namespace {

class ReplacingFileTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on a folder that was
    // not made.
    void SetUp() override { ASSERT_TRUE(dir.Ok()); }

    // googletest builds a new fixture for each test, so the entries a test lists are the ones it
    // made itself.
    ScratchDir dir;
};

} // namespace

TEST_F(ReplacingFileTest, OpenCreatesAMissingFileEmptyAndCommitFillsIt)
{
    const std::string path = dir.File("errors.txt");
    ReplacingFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(ScratchDir::Read(path), "");
    // Open has already put an empty file under the name, so this commit replaces that one. The
    // list of entries below then shows that no second file stayed behind.
    ASSERT_TRUE(file.Commit("7C,7B"));
    EXPECT_EQ(ScratchDir::Read(path), "7C,7B");
    EXPECT_EQ(dir.Entries(), Names{"errors.txt"});
}

TEST_F(ReplacingFileTest, AnExistingFileKeepsItsContentUntilTheCommit)
{
    const std::string path = dir.File("errors.txt");
    // The mix of \r\n and \n has to read back byte for byte, which also shows that opening does
    // not rewrite the file.
    ScratchDir::Write(path, "old\r\ncontent\n");
    ReplacingFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(ScratchDir::Read(path), "old\r\ncontent\n");
    // Empty text is a commit like any other: it empties the file and is not taken for "nothing to
    // write".
    ASSERT_TRUE(file.Commit(""));
    EXPECT_EQ(ScratchDir::Read(path), "");
    EXPECT_EQ(dir.Entries(), Names{"errors.txt"});
}

// Covers both ways to give up an open replacement: letting the object go out of scope, and calling
// Discard.
TEST_F(ReplacingFileTest, WithoutACommitTheOldContentStaysAndNothingIsLeftBeside)
{
    const std::string path = dir.File("errors.txt");
    ScratchDir::Write(path, "old");
    {
        // The inner block makes the destructor run before the checks below, which therefore see
        // what it left in the folder.
        ReplacingFile file;
        ASSERT_TRUE(file.Open(path));
        EXPECT_EQ(dir.Entries().size(), 2u); // the temporary file is there meanwhile
    }
    EXPECT_EQ(ScratchDir::Read(path), "old");
    EXPECT_EQ(dir.Entries(), Names{"errors.txt"});

    ReplacingFile file;
    ASSERT_TRUE(file.Open(path));
    file.Discard();
    EXPECT_EQ(ScratchDir::Read(path), "old");
    EXPECT_EQ(dir.Entries(), Names{"errors.txt"});
}

TEST_F(ReplacingFileTest, AFileThatCannotBeCreatedIsReportedAtOpen)
{
    std::string reason;
    ReplacingFile file;
    // The parent folder "missing" does not exist, and Open is expected to fail without creating
    // it.
    EXPECT_FALSE(file.Open(dir.File("missing/errors.txt"), &reason));
    EXPECT_NE(reason.find("missing/errors.txt"), std::string::npos) << reason;
    // After a failed Open there is nothing to commit, so Commit has to report failure and leave
    // the folder empty.
    EXPECT_FALSE(file.Commit("x"));
    EXPECT_EQ(dir.Entries(), Names{});

    // A folder under the chosen name is refused at Open as well, on the same object whose earlier
    // Open failed.
    fs::create_directory(dir.File("folder"));
    EXPECT_FALSE(file.Open(dir.File("folder"), &reason));
    EXPECT_EQ(dir.Entries(), Names{"folder"});
}

TEST_F(ReplacingFileTest, ACommitThatCannotPutTheFileInPlaceIsReportedAndCleansUp)
{
    const std::string path = dir.File("errors.txt");
    ReplacingFile file;
    ASSERT_TRUE(file.Open(path));
    // Something else takes the name meanwhile, in a form no rename can
    // replace.
    fs::remove(path);
    // A folder with something in it cannot be the target of a file rename, so the failure comes at
    // Commit, after an Open that succeeded.
    fs::create_directory(path);
    ScratchDir::Write(path + "/inside", "kept");
    std::string reason;
    EXPECT_FALSE(file.Commit("new", &reason));
    EXPECT_NE(reason.find("errors.txt"), std::string::npos) << reason;
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(ScratchDir::Read(path + "/inside"), "kept");
    // Only the folder that took the name is left; the temporary file has to go even though the
    // commit failed.
    EXPECT_EQ(dir.Entries(), Names{"errors.txt"});
}

TEST_F(ReplacingFileTest, TheReplacementKeepsTheFilesPermissions)
{
    const std::string path = dir.File("errors.txt");
    ScratchDir::Write(path, "old");
    // Mode 0640. The new content arrives in a different file, whose own mode would otherwise take
    // the place of this one, so the mode has to be carried over.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ReplacingFile file;
    ASSERT_TRUE(file.Open(path));
    ASSERT_TRUE(file.Commit("new"));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A rename onto the link's own name would turn the link into a plain file and leave real.txt with
// the old content. The link has to be resolved first, so that the replacement lands on its target.
TEST_F(ReplacingFileTest, ASymbolicLinkIsFollowedToTheFileItNames)
{
    const std::string target = dir.File("real.txt");
    const std::string link = dir.File("chosen.txt");
    ScratchDir::Write(target, "old");
    fs::create_symlink(target, link);
    ReplacingFile file;
    ASSERT_TRUE(file.Open(link));
    ASSERT_TRUE(file.Commit("new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ScratchDir::Read(target), "new");
    EXPECT_EQ(dir.Entries(), (Names{"chosen.txt", "real.txt"}));
}

TEST_F(ReplacingFileTest, InAFolderThatTakesNoNewFileTheFileIsWrittenInPlace)
{
    const std::string path = dir.File("errors.txt");
    ScratchDir::Write(path, "old");
    // With the folder locked no temporary file can be made beside the target, which leaves writing
    // into the existing file as the only way.
    LockedFolder locked(dir.Path());
    if (!locked.Ok())
        GTEST_SKIP() << "no way to lock a folder here";
    std::string reason;
    {
        ReplacingFile file;
        ASSERT_TRUE(file.Open(path, &reason)) << reason;
    }
    // Writing in place must not truncate at Open, or giving up without a commit would lose the old
    // content.
    EXPECT_EQ(ScratchDir::Read(path), "old"); // no commit, nothing changed

    ReplacingFile file;
    ASSERT_TRUE(file.Open(path, &reason)) << reason;
    EXPECT_EQ(ScratchDir::Read(path), "old");
    ASSERT_TRUE(file.Commit("7C,7B", &reason)) << reason;
    EXPECT_EQ(ScratchDir::Read(path), "7C,7B");

    // A file the folder does not have yet cannot be made there at all.
    EXPECT_FALSE(file.Open(dir.File("new.txt"), &reason));
    // rfind with position 0 matches only at the start, so this asks for a reason that begins with
    // the path and a colon.
    EXPECT_EQ(reason.rfind(dir.File("new.txt") + ": ", 0), 0u) << reason;
    locked.Unlock();
    EXPECT_EQ(dir.Entries(), Names{"errors.txt"});
}

TEST_F(ReplacingFileTest, AFailedWriteNamesTheChosenFileAndSaysWhatBecameOfIt)
{
    const std::string real = dir.File("real.txt");
    const std::string chosen = dir.File("chosen.txt");
    ScratchDir::Write(real, "old content");
    fs::create_symlink(real, chosen);
    const std::string tooLong(4096, 'x');

    // The same failure is taken through both routes. The first round unlocks the folder at once,
    // so a temporary file can be used; the second keeps it locked and forces the write in place.
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "replaced");
        LockedFolder locked(dir.Path());
        if (inPlace && !locked.Ok())
            GTEST_SKIP() << "no way to lock a folder here";
        if (!inPlace)
            locked.Unlock();
        ReplacingFile file;
        std::string reason;
        ASSERT_TRUE(file.Open(chosen, &reason)) << reason;
        {
            // The limit of 16 lies far below the 4096 characters to be written but above the 11 of
            // "old content". The block ends it before the file is read and written again.
            const FileSizeLimit full(16);
            EXPECT_FALSE(file.Commit(tooLong, &reason));
        }
        // The file as the user chose it, never the one behind the link or
        // a temporary one.
        EXPECT_EQ(reason.rfind(chosen + ": ", 0), 0u) << reason;
        // Only the write in place can leave the file itself cut short, so only there does the
        // reason have to say "incomplete".
        EXPECT_EQ(reason.find("incomplete") != std::string::npos, inPlace) << reason;
        if (!inPlace) {
            EXPECT_EQ(ScratchDir::Read(real), "old content");
        }
        locked.Unlock();
        EXPECT_EQ(dir.Entries(), (Names{"chosen.txt", "real.txt"}));
        // The round in place may have damaged the file, so each round ends by putting the known
        // content back.
        ScratchDir::Write(real, "old content");
    }
}
