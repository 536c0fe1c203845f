// "Write Error Log...": the save-file dialog, the export of the controller's
// error ring, and what the user is told when it fails.
#include "app/commandids.h"
#include "dialogs/savefiledialog.h"
#include "tests/app/framefixture.h"
#include "tests/support/lockedfolder.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

using apptest::FrameTest;
using apptest::SeenBox;
using apptest::WaitUntil;

namespace {

// Answers the save-file dialog with the path, or cancels it.
void AnswerSaveDialog(const std::string& path, bool& seen)
{
    // The path is copied into the handler because the handler runs later, when the command opens
    // its dialog. The flag is held by reference, so the caller's variable must outlive that
    // dialog.
    apptest::OnNextModal<QFileDialog>([path, &seen](QFileDialog* dialog) {
        seen = true;
        if (path.empty())
            dialog->reject();
        else
            apptest::ChooseInFileDialog(dialog, path);
    });
}

// The ring cells hold 0x10 + their offset, so every value names its cell.
void FillRing(sim::SimController& sim, uint8_t position)
{
    // The ring is cells 93 to 124, 32 in all, and so holds 0x10 to 0x2F. Cell 100, for example,
    // holds 0x10 + 7 = 0x17.
    for (int cell = 93; cell <= 124; ++cell)
        sim.SetEeprom(static_cast<uint8_t>(cell), static_cast<uint8_t>(0x10 + cell - 93));
    // Cell 125, just above the ring, holds the position as an absolute cell number, not as an
    // offset into the ring.
    sim.SetEeprom(125, position);
}

// The line the export writes: from the named cell downward around the ring.
std::string ExpectedLine(int position)
{
    // Position 93 gives "10,2F,2E" and so on down to "11": the named cell comes first, then the
    // walk jumps to the top of the ring. There is no comma or line end after the last value.
    std::string line;
    int cell = position;
    for (int i = 0; i < 32; ++i) {
        // Room for two hex digits and the terminator; the values 0x10 to 0x2F never need more.
        char text[4];
        std::snprintf(text, sizeof text, "%02X", 0x10 + cell - 93);
        if (i > 0)
            line += ',';
        line += text;
        // Below the lowest cell, 93, the walk goes on at the highest, 124, so 32 steps visit each
        // cell once.
        cell = cell == 93 ? 124 : cell - 1;
    }
    return line;
}

class ErrorLogTest : public FrameTest {
protected:
    // The base class starts the simulator first, since the store needs its device path, and the
    // store must be filled before the window loads it. Clearing the trace drops the start-up
    // reads, so the tests count requests from zero.
    void SetUp() override
    {
        FrameTest::SetUp();
        StoreSimPort();
        StartAndRefresh();
        sim.ClearTrace();
    }
};

TEST_F(ErrorLogTest, WritesTheRingToTheChosenFile)
{
    // 100 wraps in the middle of the line, 124 runs straight down without wrapping, and 93 wraps
    // right after its first value.
    for (int position : {100, 124, 93}) {
        FillRing(sim, static_cast<uint8_t>(position));
        const std::string path = m_dir.File("errors-" + std::to_string(position) + ".txt");
        bool dialogSeen = false;
        AnswerSaveDialog(path, dialogSeen);
        ASSERT_TRUE(frame->SendCommand(command::kWriteErrorLog));
        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(ScratchDir::Read(path), ExpectedLine(position)) << position;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(ErrorLogTest, CancelledDialogDoesNothing)
{
    bool dialogSeen = false;
    AnswerSaveDialog("", dialogSeen);
    ASSERT_TRUE(frame->SendCommand(command::kWriteErrorLog));
    EXPECT_TRUE(dialogSeen);
    // The controller is not asked for anything until a file has been chosen.
    EXPECT_EQ(sim.RequestCount(), 0u);
}

TEST_F(ErrorLogTest, PositionOutsideTheRingLeavesAnEmptyFile)
{
    // 125 is one past the top cell, the nearest value above the ring that names no cell in it.
    FillRing(sim, 125);
    const std::string path = m_dir.File("errors.txt");
    bool dialogSeen = false;
    AnswerSaveDialog(path, dialogSeen);
    ASSERT_TRUE(frame->SendCommand(command::kWriteErrorLog));
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(ScratchDir::Read(path), "");
    // One request leaves room for reading the position but not for any ring cell.
    EXPECT_EQ(sim.RequestCount(), 1u);
}

TEST_F(ErrorLogTest, ExistingFileIsReplacedOnceTheUserAgrees)
{
    FillRing(sim, 110);
    const std::string path = m_dir.File("errors.txt");
    ScratchDir::Write(path, "old content");
    bool dialogSeen = false;
    AnswerSaveDialog(path, dialogSeen);
    // The dialog asks whether to replace the file before it closes.
    SeenBox question;
    // Both answers are set up before the command is sent, because the command does not return
    // until its dialog has closed.
    apptest::AnswerNextBox(question, QMessageBox::Yes);
    ASSERT_TRUE(frame->SendCommand(command::kWriteErrorLog));
    EXPECT_TRUE(question.seen);
    EXPECT_EQ(ScratchDir::Read(path), ExpectedLine(110));
}

TEST_F(ErrorLogTest, SilentControllerShowsNotRespondingAndKeepsTheFile)
{
    FillRing(sim, 100);
    sim::SimFaults silent;
    silent.silent = true;
    sim.SetFaults(silent);
    // The window has already loaded its stored delay of 100, so the shorter one is set on the link
    // itself to make the retries run out quickly.
    frame->Link().SetRetryDelay(5);
    const std::string path = m_dir.File("errors.txt");
    bool dialogSeen = false;
    AnswerSaveDialog(path, dialogSeen);
    SeenBox box;
    apptest::AnswerNextBox(box);
    ASSERT_TRUE(frame->SendCommand(command::kWriteErrorLog));
    EXPECT_TRUE(box.seen);
    EXPECT_EQ(box.caption, QStringLiteral("Korvane Motor Control Monitor"));
    EXPECT_EQ(box.text, QStringLiteral("Motor controller is not responding"));
    // The file is created before the controller is read, so a failed read leaves it behind, empty.
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(ScratchDir::Read(path), "");
}

TEST_F(ErrorLogTest, FileThatCannotBeCreatedIsReportedBeforeAnyRead)
{
    const std::string path = m_dir.File("no-such-directory/errors.txt");
    bool dialogSeen = false;
    AnswerSaveDialog(path, dialogSeen);
    SeenBox box;
    apptest::AnswerNextBox(box);
    ASSERT_TRUE(frame->SendCommand(command::kWriteErrorLog));
    EXPECT_TRUE(box.seen);
    EXPECT_EQ(box.caption, QStringLiteral("Korvane Motor Control Monitor"));
    EXPECT_TRUE(box.text.contains(QStringLiteral("errors.txt"))) << box.text.toStdString();
    // No request has gone out, so the file is opened ahead of the first read and a bad path costs
    // no traffic.
    EXPECT_EQ(sim.RequestCount(), 0u);
}

TEST_F(ErrorLogTest, AReadOnlyFileIsRefusedInTheDialogAndAnotherCanBeChosen)
{
    FillRing(sim, 100);
    const std::string readOnly = m_dir.File("locked.txt");
    const std::string other = m_dir.File("errors.txt");
    ScratchDir::Write(readOnly, "kept");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    bool stillOpen = false;
    SeenBox box;
    // One handler makes both choices in the same dialog. The answer to the refusal box is set up
    // before the first choice, which blocks until that box is closed; visibility is noted before
    // the second choice can close the dialog.
    apptest::OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
        apptest::AnswerNextBox(box);
        apptest::ChooseInFileDialog(dialog, readOnly); // returns once the box is answered
        stillOpen = dialog->isVisible();
        apptest::ChooseInFileDialog(dialog, other);
    });
    ASSERT_TRUE(frame->SendCommand(command::kWriteErrorLog));
    EXPECT_TRUE(box.seen);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(box.text, CSaveFileDialog::ReadOnlyText(
                            QDir::toNativeSeparators(QString::fromStdString(readOnly))));
    EXPECT_EQ(ScratchDir::Read(readOnly), "kept");
    EXPECT_EQ(ScratchDir::Read(other), ExpectedLine(100));
}

TEST_F(ErrorLogTest, AFileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
    FillRing(sim, 97);
    const std::string folder = m_dir.File("shared");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/errors.txt";
    ScratchDir::Write(path, "old content");
    // The folder and its old file have to exist before the lock, which keeps new files out. The
    // export can then succeed just by writing into the existing file.
    LockedFolder locked(folder);
    if (!locked.Ok())
        GTEST_SKIP() << "no way to lock a folder here";
    bool dialogSeen = false;
    AnswerSaveDialog(path, dialogSeen);
    SeenBox question;
    apptest::AnswerNextBox(question, QMessageBox::Yes);
    ASSERT_TRUE(frame->SendCommand(command::kWriteErrorLog));
    EXPECT_TRUE(question.seen);
    EXPECT_EQ(ScratchDir::Read(path), ExpectedLine(97));
    locked.Unlock();
    // One entry means the export left no helper file beside the target. The folder is unlocked
    // first so that it can be listed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
