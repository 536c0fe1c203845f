// "&Upgrade..." over the real window and the simulator on a pty: the file
// dialog, the progress dialog through both passes, the boxes, and the
// controller as the upgrade leaves it.
#include "app/commandids.h"
#include "app/framestatusbar.h"
#include "dialogs/upgradedlg.h"
#include "sim/controllercells.h"
#include "tests/app/framefixture.h"
#include "tests/upgrade/upgradetestsupport.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <set>

using apptest::FrameTest;

namespace {

// Twenty records of four words each from FLASH word 0x100 on, and the end.
std::string ProgramFile()
{
    return HexProgram(
        20, [](int r) { return std::vector<int>{r, 1, r, 2, r, 3, r, 4}; }, 0x100, "\r\n");
}

class UpgradeCommandTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // A write delay, so that the dialog is seen in the writing pass.
        StoreSimPort({{"WriteDelay", 5}});
        StartAndRefresh();
        hexPath = m_dir.File("program.hex");
        std::ofstream(hexPath, std::ios::binary) << ProgramFile();
    }

    // Runs "&Upgrade..." with the file dialog answered: the path chosen,
    // or cancelled when empty. While the progress dialog is up, what it
    // says and whether the window takes input are recorded, and its Cancel
    // is clicked once the writing pass has reached cancelAtPosition. Every
    // message box is recorded, "caption: text", and answered with OK, a
    // question with `answer`, noting whether No was its default.
    void Upgrade(const std::string& path, int cancelAtPosition = 0)
    {
        apptest::OnNextModal<QFileDialog>([path](QFileDialog* dialog) {
            if (path.empty())
                dialog->reject();
            else
                apptest::ChooseInFileDialog(dialog, path);
        });
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back(box->windowTitle().toStdString() + ": " +
                                box->text().toStdString());
                if (QAbstractButton* yesOrNo = box->button(answer)) {
                    noByDefault = box->defaultButton() == box->button(QMessageBox::No);
                    yesOrNo->click();
                } else {
                    box->accept();
                }
            }
            CUpgradeDlg* dialog = frame->findChild<CUpgradeDlg*>();
            if (dialog == nullptr || !dialog->isVisible())
                return;
            messages.insert(dialog->Message().toStdString());
            windowTookInput = windowTookInput || frame->isEnabled();
            if (cancelAtPosition > 0 && dialog->Message() == "Writing FLASH memory..." &&
                dialog->Position() >= cancelAtPosition)
                dialog->findChild<QPushButton*>()->click();
        });
        watch.start(2);
        ASSERT_TRUE(frame->SendCommand(command::kUpgrade));
    }

    // The status bar's outcome line without its time.
    std::string Outcome()
    {
        return frame->Status().OutcomeText().section(QStringLiteral("  "), 1).toStdString();
    }

    std::string hexPath;
    std::set<std::string> messages;
    std::vector<std::string> boxes;
    bool windowTookInput = false;
    QMessageBox::StandardButton answer = QMessageBox::No;
    bool noByDefault = false;
};

} // namespace

TEST_F(UpgradeCommandTest, WritesTheFileShowingBothPassesAndEndsWithoutABox)
{
    Upgrade(hexPath);

    EXPECT_THAT(boxes, testing::IsEmpty());
    EXPECT_EQ(Outcome(), "Upgrade successful: 80 words written and verified");
    EXPECT_TRUE(messages.count("Writing FLASH memory..."));
    EXPECT_FALSE(windowTookInput);
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_EQ(frame->findChild<CUpgradeDlg*>(), nullptr);
    EXPECT_EQ(sim.Flash(0x100), 0x0100);
    EXPECT_EQ(sim.Flash(0x100 + 79), 0x0413);
    EXPECT_EQ(sim.Flash(sim::cells::kStartAddressCell), sim::cells::kStartProgram);
    EXPECT_EQ(sim.Ram(sim::cells::kMode), sim::cells::kModeProgram);
    // The backup of the parameters went where the log goes.
    int backups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.File("Logs")))
        backups += entry.path().filename().string().rfind("upgrade-backup-", 0) == 0;
    EXPECT_EQ(backups, 1);
}

TEST_F(UpgradeCommandTest, TheFailedBoxFollowsACancelledChoiceOrARefusedFile)
{
    std::ofstream(m_dir.File("bad.hex")) << ":00000001FF\n:0000000000\n";
    for (const std::string& path : {std::string(), m_dir.File("bad.hex")}) {
        boxes.clear();
        Upgrade(path);
        EXPECT_THAT(boxes, testing::ElementsAre("Korvane Motor Control Monitor: Upgrade failed"))
            << path;
        EXPECT_TRUE(frame->isEnabled());
    }
    EXPECT_EQ(sim.Flash(sim::cells::kStartAddressCell), sim::cells::kStartProgram);
}

TEST_F(UpgradeCommandTest, AFileTooLargeToBeOneIsReportedWithItsPathAndNothingElse)
{
    // A name beyond ASCII, which reaches the file and the message whole.
    const std::string big = m_dir.File("gro\xc3\x9f.hex");
    ScratchDir::Write(big, std::string(5 * 1024 * 1024, ':'));
    Upgrade(big);

    ASSERT_EQ(boxes.size(), 1u);
    // As the system spells it: with '\' on Windows.
    EXPECT_THAT(boxes[0], testing::HasSubstr(
                              QDir::toNativeSeparators(QString::fromStdString(big)).toStdString()));
    EXPECT_THAT(boxes[0], testing::HasSubstr("larger than"));
    EXPECT_EQ(sim.RequestCount(), apptest::kFirstRefreshReads);
}

TEST_F(UpgradeCommandTest, CancelInTheWritingPassLeavesTheBootloaderAndTheNextUpgradeFinishes)
{
    Upgrade(hexPath, 200);

    EXPECT_THAT(boxes, testing::ElementsAre("Korvane Motor Control Monitor: Upgrade failed"));
    EXPECT_EQ(sim.Ram(sim::cells::kMode), sim::cells::kModeBootloader);
    EXPECT_EQ(sim.Flash(sim::cells::kStartAddressCell), sim::cells::kStartBootloader);

    Upgrade(hexPath);

    EXPECT_EQ(Outcome(), "Upgrade successful: 80 words written and verified");
    EXPECT_EQ(sim.Ram(sim::cells::kMode), sim::cells::kModeProgram);
    EXPECT_EQ(sim.Flash(0x100 + 79), 0x0413);
}

TEST_F(UpgradeCommandTest, ABackupThatCannotBeWrittenAsksAndYesUpgradesWithoutIt)
{
    // A file where the backup's folder should be: nothing can be saved
    // there, whoever runs the test.
    std::filesystem::rename(m_dir.File("Logs"), m_dir.File("Logs.moved"));
    std::ofstream(m_dir.File("Logs")) << "not a folder";
    const std::string question = "Korvane Motor Control Monitor: The controller's parameters "
                                 "could not be saved (";
    const std::string asked = "). Upgrade without saving them?";
    struct Case {
        QMessageBox::StandardButton answer;
        std::size_t boxCount;
        std::string outcome;
        uint16_t firstWord;
        uint16_t lastWord;
    };
    const uint16_t first = sim.Flash(0x100);
    const uint16_t last = sim.Flash(0x100 + 79);
    for (const Case& c :
         {Case{QMessageBox::No, 2, "Upgrade failed: backup not written", first, last},
          Case{QMessageBox::Yes, 1, "Upgrade successful: 80 words written and verified", 0x0100,
               0x0413}}) {
        boxes.clear();
        noByDefault = false;
        answer = c.answer;
        Upgrade(hexPath);

        ASSERT_EQ(boxes.size(), c.boxCount) << c.answer;
        EXPECT_THAT(boxes[0], testing::StartsWith(question));
        EXPECT_THAT(boxes[0], testing::HasSubstr("Logs"));
        EXPECT_THAT(boxes[0], testing::EndsWith(asked));
        EXPECT_TRUE(noByDefault);
        if (c.boxCount == 2) {
            EXPECT_EQ(boxes[1], "Korvane Motor Control Monitor: Upgrade failed");
        }
        EXPECT_THAT(Outcome(), testing::StartsWith(c.outcome));
        EXPECT_EQ(sim.Flash(0x100), c.firstWord) << c.answer;
        EXPECT_EQ(sim.Flash(0x100 + 79), c.lastWord);
        EXPECT_EQ(sim.Flash(sim::cells::kStartAddressCell), sim::cells::kStartProgram);
        EXPECT_EQ(sim.Ram(sim::cells::kMode), sim::cells::kModeProgram);
        EXPECT_TRUE(frame->isEnabled());
    }
}
