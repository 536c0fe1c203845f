// The About box: version and build from the FileVersion string, the legal
// notice, and the template texts when the record cannot be read.
#include "dialogs/aboutdlg.h"
#include "dialogs/fileversion.h"
#include "tests/support/scratchdir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One FileVersion string with the two parts expected from it.
struct VersionCase {
    const char* fileVersion;
    const char* version;
    const char* build;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the input
// string in failure messages instead of the struct's raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.fileVersion;
}

class FileVersionTest : public testing::TestWithParam<VersionCase> {};

TEST_P(FileVersionTest, SplitsIntoVersionAndBuild)
{
    const VersionCase& c = GetParam();
    // The seed values differ from every expected result, so an output that was never written fails
    // the comparison.
    std::string version = "untouched";
    std::string build = "untouched";
    ASSERT_TRUE(SplitFileVersion(c.fileVersion, version, build));
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(build, c.build);
}

// In the first row the last number, 19, becomes the build; of the remaining 2, 0, 0 the third is
// dropped because it is 0, which leaves 2.0. The last row expects the same result from dots as
// from commas.
INSTANTIATE_TEST_SUITE_P(About, FileVersionTest,
                         testing::Values(VersionCase{"2, 0, 0, 19", "2.0", "19"},
                                         VersionCase{"2, 1, 0, 5", "2.1", "5"},
                                         // The third number disappears only when it is 0.
                                         VersionCase{"2, 0, 1, 19", "2.0.1", "19"},
                                         VersionCase{"3, 0, 10, 2", "3.0.10", "2"},
                                         // Two numbers: nothing stands before the 0 to drop.
                                         VersionCase{"0, 19", "0", "19"},
                                         VersionCase{"2.0.0.19", "2.0", "19"}));

// Being a plain TEST, this runs as FileVersionTest.*, while the parameterized rows run under
// About/FileVersionTest, so a filter on one name does not select the other.
TEST(FileVersionTest, WithoutASeparatorThereIsNoBuild)
{
    std::string version = "untouched";
    std::string build = "untouched";
    EXPECT_FALSE(SplitFileVersion("2001", version, build));
    EXPECT_FALSE(SplitFileVersion("", version, build));
    // Checked once after both calls, since the outputs must survive the text without a separator
    // as well as the empty one.
    EXPECT_EQ(version, "untouched");
    EXPECT_EQ(build, "untouched");
}

// These two texts have to equal what the dialog shows without a usable record; the tests below
// recognise the fallback by comparing with them.
const QString kTemplateVersion = QStringLiteral("Korvane Motor Control Monitor");
const QString kTemplateLegal = QStringLiteral("Copyright (C) Korvane");

// The file name is fixed, so a second call with the same dir targets the same file.
QString WriteRecord(const ScratchDir& dir, const std::string& lines)
{
    const std::string path = dir.File("record.txt");
    ScratchDir::Write(path, lines);
    return QString::fromStdString(path);
}

TEST(AboutBoxTest, ShowsTheProgramsOwnVersionRecord)
{
    CAboutDlg about;
    const std::string version =
        std::to_string(DYNASKOP_VERSION_MAJOR) + "." + std::to_string(DYNASKOP_VERSION_MINOR) +
        (DYNASKOP_VERSION_PATCH != 0 ? "." + std::to_string(DYNASKOP_VERSION_PATCH)
                                     : std::string());
    const std::string expected = "Korvane Motor Control Monitor v" + version + " (build " +
                                 std::to_string(DYNASKOP_VERSION_TWEAK) + ")";
    EXPECT_EQ(about.VersionLine().toStdString(), expected);
    // The notice's wording is not pinned, only that it has replaced the template and is not empty.
    EXPECT_NE(about.LegalLine(), kTemplateLegal);
    EXPECT_FALSE(about.LegalLine().isEmpty());
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Dynaskop"));
}

TEST(AboutBoxTest, FillsBothLinesFromTheRecord)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    // The comment line ahead of the keys must not disturb reading them. The doubled backslashes
    // are C++ escapes; the file holds single ones.
    const QString path =
        WriteRecord(dir, "; a comment\n"
                         "\\StringFileInfo\\040904B0\\FileVersion=3, 0, 10, 2\n"
                         "\\StringFileInfo\\040904B0\\LegalCopyright=(C) Someone\n");
    CAboutDlg about(path, nullptr);
    EXPECT_EQ(about.VersionLine(),
              QStringLiteral("Korvane Motor Control Monitor v3.0.10 (build 2)"));
    EXPECT_EQ(about.LegalLine(), QStringLiteral("(C) Someone"));
}

// One record file and, separately for each line of the box, whether its text should come from that
// record or stay at the template.
struct RecordCase {
    const char* name;
    const char* content; // nullptr: no record file at all
    bool versionFromRecord;
    bool legalFromRecord;
};

void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << c.name;
}

class AboutRecordTest : public testing::TestWithParam<RecordCase> {};

TEST_P(AboutRecordTest, KeepsTheTemplateTextsWhereTheRecordFails)
{
    const RecordCase& c = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    // A null content yields a path to a file that was never written, inside a directory that does
    // exist.
    const QString path = c.content != nullptr ? WriteRecord(dir, c.content)
                                              : QString::fromStdString(dir.File("missing.txt"));
    CAboutDlg about(path, nullptr);
    // The expected texts are fixed here, so a row that sets versionFromRecord must carry
    // FileVersion 2, 1, 0, 5, and one that sets legalFromRecord must carry the notice Legal.
    if (c.versionFromRecord)
        EXPECT_EQ(about.VersionLine(),
                  QStringLiteral("Korvane Motor Control Monitor v2.1 (build 5)"));
    else
        EXPECT_EQ(about.VersionLine(), kTemplateVersion);
    if (c.legalFromRecord)
        EXPECT_EQ(about.LegalLine(), QStringLiteral("Legal"));
    else
        EXPECT_EQ(about.LegalLine(), kTemplateLegal);
}

// The lambda at the end uses each row's name as the test's suffix, so names must be unique and
// made of characters GoogleTest accepts, without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    About, AboutRecordTest,
    testing::Values(RecordCase{"NoRecord", nullptr, false, false},
                    // Without a FileVersion the box stops before the notice.
                    RecordCase{"NoFileVersion",
                               "\\StringFileInfo\\040904B0\\LegalCopyright=Legal\n", false, false},
                    RecordCase{"NoLegalNotice",
                               "\\StringFileInfo\\040904B0\\FileVersion=2, 1, 0, 5\n", true, false},
                    // Another language's block is not the one the box reads.
                    RecordCase{"OtherBlock",
                               "\\StringFileInfo\\040704B0\\FileVersion=2, 1, 0, 5\n"
                               "\\StringFileInfo\\040704B0\\LegalCopyright=Legal\n",
                               false, false},
                    // A FileVersion without separators has no build: that
                    // line stays, the notice is still shown.
                    RecordCase{"NoSeparator",
                               "\\StringFileInfo\\040904B0\\FileVersion=2105\n"
                               "\\StringFileInfo\\040904B0\\LegalCopyright=Legal\n",
                               false, true}),
    [](const testing::TestParamInfo<RecordCase>& p) { return std::string(p.param.name); });

} // namespace
