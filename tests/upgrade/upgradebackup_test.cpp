// The upgrade's backup against the simulated controller, at a name that
// someone else got to first: a link planted there (to a file, or to none)
// or a file of that name is left as it was, and the backup is a new file
// under the next numbered name.
#include "upgrade/upgradebackup.h"

#include "model/parametersetfile.h"
#include "model/progresssink.h"
#include "tests/support/scratchdir.h"
#include "tests/support/simlinkfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace {

namespace fs = std::filesystem;

class QuietProgress : public ProgressSink {
public:
    void SetMessage(const std::string&) override {}
    void SetRange(int, int) override {}
    void SetPos(int) override {}
    bool IsCancelled() override { return false; }
};

// "YYYY-MM-DD HH:MM:SS" of the local time this many seconds from now.
std::string LocalTimeIn(int seconds)
{
    const std::time_t when =
        std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + seconds;
    std::tm local{};
    localtime_r(&when, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// "NAME.json" as "NAME-N.json".
std::string Numbered(const std::string& path, int number)
{
    return number == 1 ? path
                       : path.substr(0, path.size() - 5) + "-" + std::to_string(number) + ".json";
}

// What is put at each name the backup may take, and under which number it
// is then expected.
struct PlantCase {
    const char* name;
    // Plants at the backup's name; the victim is a file outside the folder
    // that a link may lead to.
    std::function<void(const std::string& name, const std::string& victim)> plant;
    int expectedNumber;
};

void PrintTo(const PlantCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::string kVictimText = "not the tool's to write\n";

const PlantCase kPlantCases[] = {
    {"NothingThere", [](const std::string&, const std::string&) {}, 1},
    {"LinkToAFile",
     [](const std::string& name, const std::string& victim) {
         ScratchDir::Write(victim, kVictimText);
         fs::create_symlink(victim, name);
     },
     2},
    // Followed, the open would make the file the link names.
    {"LinkToNothing",
     [](const std::string& name, const std::string& victim) { fs::create_symlink(victim, name); },
     2},
    {"AFile",
     [](const std::string& name, const std::string&) { ScratchDir::Write(name, kVictimText); }, 2},
    {"LinksAtTheFirstTwoNames",
     [](const std::string& name, const std::string& victim) {
         ScratchDir::Write(victim, kVictimText);
         fs::create_symlink(victim, name);
         fs::create_symlink(victim, Numbered(name, 2));
     },
     3},
};

// Every name in the folders as it stands: a link with what it names, or a
// file with what it holds; links are not followed.
std::map<std::string, std::string> Snapshot(const std::vector<std::string>& folders)
{
    std::map<std::string, std::string> names;
    for (const std::string& folder : folders)
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string path = entry.path().string();
            names[path] = entry.is_symlink() ? "link to " + fs::read_symlink(path).string()
                                             : "file holding " + ScratchDir::Read(path);
        }
    return names;
}

class UpgradeBackupPlanted : public SimLinkTest, public testing::WithParamInterface<PlantCase> {};

TEST_P(UpgradeBackupPlanted, LeavesWhatIsThereAndTakesTheNextNumber)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string folder = dir.File("Logs");
    const std::string victims = dir.File("victims");
    fs::create_directory(folder);
    fs::create_directory(victims);
    // The name carries the second the backup starts in: every second from
    // just before now to well after it gets its own plant and victim.
    std::vector<std::string> names;
    for (int second = -1; second <= 30; ++second) {
        const std::string name =
            folder + "/" + UpgradeBackupName(link.PortName(), LocalTimeIn(second));
        if (!names.empty() && names.back() == name)
            continue;
        names.push_back(name);
        GetParam().plant(name, victims + "/" + std::to_string(names.size()));
    }
    const std::map<std::string, std::string> before = Snapshot({folder, victims});

    QuietProgress progress;
    const UpgradeBackup backup = SaveUpgradeBackup(link, folder, progress);

    ASSERT_TRUE(backup.saved) << backup.reason;
    const bool atAPlantedName =
        std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return backup.path == Numbered(name, GetParam().expectedNumber);
        });
    EXPECT_TRUE(atAPlantedName) << backup.path;
    EXPECT_EQ(before.count(backup.path), 0u) << backup.path;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(backup.path))) << backup.path;
    const ParameterSetParse set = ReadParameterSetFile(backup.path);
    EXPECT_TRUE(set.set) << set.error;
    // Everything else as it was: no link followed, no file written or made.
    std::map<std::string, std::string> after = Snapshot({folder, victims});
    after.erase(backup.path);
    std::string changed;
    for (const auto& [path, was] : before)
        if (after.count(path) == 0 || after.at(path) != was)
            changed += "\n" + path + " was " + was.substr(0, 40);
    for (const auto& [path, now] : after)
        if (before.count(path) == 0)
            changed += "\n" + path + " is new: " + now.substr(0, 40);
    EXPECT_EQ(changed, "");
}

INSTANTIATE_TEST_SUITE_P(Table, UpgradeBackupPlanted, testing::ValuesIn(kPlantCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
