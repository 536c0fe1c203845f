// The Windows side of the file calls: UTF-8 names in any script, both path
// separators, a file replaced in one step, and the diagnostics log moved
// aside, all on the real disk (under Wine, the build machine's).
#include "log/logfile.h"
#include "model/replacingfile.h"
#include "platform/filesystem.h"
#include "platform/win32text.h"
#include "tests/support/scratchdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <windows.h>

namespace {

// Read through the platform's own open, so the UTF-8 name is what counts.
std::string ReadAll(const std::string& path)
{
    // Opened in binary so that line ends come back as written, CR LF included. unique_ptr does not
    // call fclose on a null pointer, so a failed open needs no clean-up.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenStdioFile(path, "rb"),
                                                         std::fclose);
    // Returned as text, so a failed open shows up as a difference in the caller's EXPECT_EQ.
    if (!file)
        return "<cannot open>";
    std::string text;
    char buffer[512];
    std::size_t got;
    // Appends by count, so NUL bytes in the content are kept.
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        text.append(buffer, got);
    return text;
}

// What the system itself lists in the folder, in UTF-8.
std::vector<std::string> Listed(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(platform::win32::Wide(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileW has already delivered the first entry, so it is handled before the next one
    // is fetched.
    do {
        const std::string name = platform::win32::Utf8(found.cFileName);
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // The order of the listing depends on the file system; sorted, it can be compared with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// The literal is broken before the f because a hex escape takes in every hex digit after it: \xBCf
// would be one escape, not a byte and a letter. The second name needs no break, as a hyphen
// follows its \xBC.
const std::string kFolder = "Pr\xC3\xBC"
                            "fstand \xE6\x97\xA5\xE6\x9C\xAC";             // "Prüfstand 日本"
const std::string kFile = "Fehler-\xC3\xA4\xC3\xB6\xC3\xBC-\xCE\xA9.json"; // "Fehler-äöü-Ω.json"

} // namespace

TEST(WindowsPaths, FoldersEndAtEitherSeparator)
{
    // The last separator of either kind decides, and it stays with the folder part, so folder and
    // name joined give the path again.
    EXPECT_EQ(platform::DirectoryPart("C:\\Logs\\a/b.log"), "C:\\Logs\\a/");
    EXPECT_EQ(platform::NamePart("C:\\Logs\\a/b.log"), "b.log");
    EXPECT_EQ(platform::DirectoryPart("C:/Logs\\b.log"), "C:/Logs\\");
    EXPECT_EQ(platform::NamePart("\\\\server\\share\\set.json"), "set.json");
    EXPECT_EQ(platform::DirectoryPart("\\\\server\\share\\set.json"), "\\\\server\\share\\");
    EXPECT_EQ(platform::DirectoryPart("set.json"), "");
}

TEST(WindowsPaths, NamesInAnyScriptRoundTripThroughTheSystem)
{
    EXPECT_EQ(platform::win32::Utf8(platform::win32::Wide(kFolder + "/" + kFile)),
              kFolder + "/" + kFile);
    EXPECT_EQ(platform::win32::Wide("\xCE\xA9"), std::wstring(L"\u03A9"));
    // The wording can follow the system's language, so it is only required not to be empty.
    EXPECT_EQ(platform::win32::ErrorText(ERROR_FILE_NOT_FOUND).empty(), false);
    EXPECT_EQ(platform::win32::ErrnoFor(ERROR_PATH_NOT_FOUND), ENOENT);
}

TEST(WindowsFiles, ReplacingFileWritesAndReplacesUnderANonAsciiName)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string folder = dir.Path() + "\\" + kFolder;
    ASSERT_TRUE(platform::MakeDirectory(folder));
    ASSERT_TRUE(platform::MakeDirectory(folder)) << "an existing folder is fine";
    // Forward slashes and backslashes mixed, as a technician may type them.
    const std::string path = dir.Path() + "/" + kFolder + "\\" + kFile;

    // The first pass creates the file, the second replaces it. The length 9 is given because the
    // constructor would otherwise stop at the NUL: six letters, the newline, the NUL and the x.
    for (const std::string& content : {std::string("first\r\n"), std::string("second\n\0x", 9)}) {
        ReplacingFile file;
        std::string reason;
        ASSERT_TRUE(file.Open(path, &reason)) << reason;
        ASSERT_TRUE(file.Commit(content, &reason)) << reason;
        EXPECT_EQ(ReadAll(path), content);
    }
    // No temporary file stays beside it, and the file is not hidden.
    EXPECT_EQ(Listed(folder), std::vector<std::string>{kFile});
    const DWORD attributes = GetFileAttributesW(platform::win32::Wide(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so a failed call has to be told apart before the
    // bits are masked.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u);
}

TEST(WindowsFiles, UncommittedReplacementLeavesTheOldContent)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File(kFile);
    ScratchDir::Write(path, "");
    {
        ReplacingFile first;
        ASSERT_TRUE(first.Open(path));
        ASSERT_TRUE(first.Commit("old"));
    }
    {
        // Destroyed without a Commit: the old content has to stay and nothing may be left beside
        // it, as the listing below checks.
        ReplacingFile abandoned;
        ASSERT_TRUE(abandoned.Open(path));
    }
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(Listed(dir.Path()), std::vector<std::string>{kFile});
}

TEST(WindowsFiles, AFolderOrAMissingFolderIsRefusedWithTheReason)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    std::string reason;
    ReplacingFile file;
    // Here the folder on the way is missing, not just the file: Open accepts a new file name but
    // makes no folder for it.
    EXPECT_FALSE(file.Open(dir.Path() + "\\missing\\" + kFile, &reason));
    EXPECT_EQ(reason, dir.Path() + "\\missing\\" + kFile + ": No such file or directory");
    EXPECT_FALSE(file.Open(dir.Path(), &reason));
    EXPECT_EQ(reason, dir.Path() + ": Is a directory");
    // Cleared so that the EISDIR below can only come from this call.
    errno = 0;
    EXPECT_EQ(platform::OpenStdioFile(dir.Path(), "rb"), nullptr);
    EXPECT_EQ(errno, EISDIR);
}

// The null device opens at once and never ends a read; a named pipe, as a
// FIFO on Linux, holds a read until its server writes.
TEST(WindowsFiles, DevicesAndPipesAreRefusedAsNotRegularFiles)
{
    // The process id keeps two runs at the same time from sharing a pipe.
    const std::string pipe = "\\\\.\\pipe\\dynaskop-test-" + std::to_string(GetCurrentProcessId());
    // A listening instance of the pipe for each open to take.
    std::vector<HANDLE> servers;
    // One instance serves one client, so each of the four calls below gets a fresh one. With none
    // listening, an open could fail for that reason and would not show that a pipe is refused as
    // such.
    const auto listen = [&] {
        servers.push_back(CreateNamedPipeW(platform::win32::Wide(pipe).c_str(), PIPE_ACCESS_DUPLEX,
                                           PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 512, 512, 0,
                                           nullptr));
        return servers.back() != INVALID_HANDLE_VALUE;
    };
    for (const std::string& path : {std::string("NUL"), pipe}) {
        SCOPED_TRACE(path);
        const bool isPipe = path == pipe;
        ASSERT_TRUE(!isPipe || listen());
        errno = 0;
        EXPECT_EQ(platform::OpenStdioFile(path, "rb"), nullptr);
        EXPECT_EQ(errno, platform::kNotRegularFile);
        ASSERT_TRUE(!isPipe || listen());
        EXPECT_EQ(platform::OpenForAppending(path), -1);
        EXPECT_EQ(errno, platform::kNotRegularFile);
        ASSERT_TRUE(!isPipe || listen());
        EXPECT_EQ(platform::OpenForWriting(path), -1);
        EXPECT_EQ(errno, platform::kNotRegularFile);
        ASSERT_TRUE(!isPipe || listen());
        // Reports its error in the result, unlike the three calls above, which leave it in errno.
        const platform::CappedFile file = platform::ReadCappedFile(path, 100);
        EXPECT_EQ(file.outcome, platform::CappedFile::Outcome::CannotOpen);
        EXPECT_EQ(file.error, platform::kNotRegularFile);
    }
    for (const HANDLE server : servers)
        if (server != INVALID_HANDLE_VALUE)
            CloseHandle(server);
}

TEST(WindowsFiles, CreateNewFileTakesOnlyAFreeName)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File(kFile);
    const int fd = platform::CreateNewFile(path);
    ASSERT_GE(fd, 0) << platform::ErrorText(errno);
    ASSERT_TRUE(platform::WriteAll(fd, "new"));
    ASSERT_TRUE(platform::CloseFile(fd));
    EXPECT_EQ(ReadAll(path), "new");
    // A folder takes up a name just as a file does.
    for (const std::string& taken : {path, dir.Path()}) {
        errno = 0;
        EXPECT_EQ(platform::CreateNewFile(taken), -1) << taken;
        EXPECT_EQ(errno, EEXIST) << taken;
    }
    EXPECT_EQ(ReadAll(path), "new");
}

TEST(WindowsFiles, RenameNoReplaceNeverOverwrites)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    ScratchDir::Write(dir.File("a"), "a");
    ScratchDir::Write(dir.File("b"), "b");
    // The file a must survive the refusal, as the next rename starts from it.
    EXPECT_FALSE(platform::RenameNoReplace(dir.File("a"), dir.File("b")));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadAll(dir.File("b")), "b");
    EXPECT_TRUE(platform::RenameNoReplace(dir.File("a"), dir.File(kFile)));
    EXPECT_EQ(ReadAll(dir.File(kFile)), "a");
    // The counterpart that does overwrite: b held "b" and now holds what was in a.
    EXPECT_TRUE(platform::MoveReplacing(dir.File(kFile), dir.File("b")));
    EXPECT_EQ(ReadAll(dir.File("b")), "a");
}

TEST(WindowsFiles, ReadOnlyAttributeIsReadOnly)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File(kFile);
    ScratchDir::Write(path, "x");
    EXPECT_FALSE(platform::IsReadOnlyFile(path));
    ASSERT_TRUE(SetFileAttributesW(platform::win32::Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(platform::IsReadOnlyFile(path))
        << GetFileAttributesW(platform::win32::Wide(path).c_str());
    EXPECT_FALSE(platform::IsReadOnlyFile(dir.Path()));
    // Windows does not delete a file with the read-only attribute, which would stand in the way of
    // clearing the scratch folder.
    SetFileAttributesW(platform::win32::Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsFiles, LogFileAppendsInCrLfAndMovesAnOldLogAside)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.Path() + "\\" + kFolder + ".log";
    {
        CLogFile log(3, false);
        ASSERT_TRUE(log.Open(path));
        // The newline inside the message turns into CR LF too, and another CR LF ends the entry.
        log.Log(1, "%s", "line one\nline two");
    }
    EXPECT_EQ(ReadAll(path), "line one\r\nline two\r\n");
    {
        // Open finds the log of the first block and moves it aside, so this file starts empty and
        // ends up with the one line.
        CLogFile log(3, false);
        ASSERT_TRUE(log.Open(path));
        log.Log(1, "%s", "again");
    }
    EXPECT_EQ(ReadAll(path), "again\r\n");
    const std::vector<std::string> names = Listed(dir.Path());
    ASSERT_EQ(names.size(), 2u);
    const std::string backup = names[0] == kFolder + ".log" ? names[1] : names[0];
    // rfind with position 0 can match at the start alone, so this tests for a prefix.
    EXPECT_EQ(backup.rfind(kFolder + ".log20", 0), 0u) << backup;
    EXPECT_EQ(ReadAll(dir.Path() + "\\" + backup), "line one\r\nline two\r\n");
}

TEST(WindowsFiles, ASecondLogMovesAsideTheFileAFirstOneStillWrites)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("Dynaskop.log");
    CLogFile first(3, false);
    ASSERT_TRUE(first.Open(path));
    first.Log(1, "%s", "first 1");
    CLogFile second(3, false);
    // first keeps its open file through the move, so its later lines go to the moved file and not
    // to the new one under the old name.
    ASSERT_TRUE(second.Open(path)) << "the first one's file is moved aside while open";
    first.Log(1, "%s", "first 2");
    second.Log(1, "%s", "second 1");
    const std::vector<std::string> names = Listed(dir.Path());
    ASSERT_EQ(names.size(), 2u);
    const std::string backup = names[0] == "Dynaskop.log" ? names[1] : names[0];
    // Both logs are still open here, so the lines must have reached the files without waiting for
    // a close.
    EXPECT_EQ(ReadAll(dir.File(backup)), "first 1\r\nfirst 2\r\n");
    EXPECT_EQ(ReadAll(path), "second 1\r\n");
}
