// The window's status bar over the real window and the simulator on a pty:
// the port and its state as it changes, and how the last operation ended.
#include "app/commandids.h"
#include "app/framestatusbar.h"
#include "dialogs/portdlg.h"
#include "pages/control.h"
#include "pages/propsheet.h"
#include "tests/app/framefixture.h"
#include "tests/support/filesizelimit.h"
#include "widgets/controlid.h"

#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>

#include <string>

using apptest::FrameTest;
using apptest::WaitUntil;

namespace {

// Compares the two texts of the status bar, port state and last outcome, with what has just been
// done to the window, the simulator or the port. ChoosePort() runs the real port dialog, so a
// change of port takes the same path as a user's. Where a step is expected to raise a message box,
// its answer is armed beforehand, because the step does not return until the box is gone.
class StatusBarTest : public FrameTest {
protected:
    QString Port() { return frame->Status().PortText(); }
    QString Outcome() { return frame->Status().OutcomeText(); }

    // The port dialog, with the fifth button and the path; OK.
    void ChoosePort(const std::string& path)
    {
        WithDialogOf<CPortDlg>(command::kPort, [&](CPortDlg& d) {
            FindControl<QRadioButton>(d, CPortDlg::kPortIds[4])->click();
            FindControl<QComboBox>(d, CPortDlg::kPortNameId)
                ->setEditText(QString::fromStdString(path));
            FindControl<QPushButton>(d, CPortDlg::kOkId)->click();
        });
    }
};

} // namespace

TEST_F(StatusBarTest, ThePortOpenWithItsLineAndTheOutcomesOfCommands)
{
    StoreSimPort();
    StartAndRefresh();
    EXPECT_EQ(Port(), SimPort() + ": open, 9600 8N1");
    ASSERT_TRUE(WaitUntil([&] { return Outcome().endsWith("  Control Panel read"); }));
    EXPECT_TRUE(QTime::fromString(Outcome().left(8), QStringLiteral("HH:mm:ss")).isValid());

    ASSERT_TRUE(frame->SendCommand(command::kReset));
    EXPECT_TRUE(Outcome().endsWith("  Controller reset")) << Outcome().toStdString();

    sim::SimFaults silent;
    silent.silent = true;
    sim.SetFaults(silent);
    frame->Link().SetRetryDelay(5);
    frame->Link().SetRetries(1);
    apptest::SeenBox box;
    apptest::AnswerNextBox(box);
    FindControl<QPushButton>(frame->Sheet().ControlPage(), controlpanel::kRefresh)->click();
    EXPECT_TRUE(box.seen);
    EXPECT_TRUE(Outcome().endsWith("  Motor controller is not responding"))
        << Outcome().toStdString();
    // A silent controller is not a closed port.
    EXPECT_EQ(Port(), SimPort() + ": open, 9600 8N1");
}

TEST_F(StatusBarTest, APortThatDidNotOpenAtStartUpSaysWhichAndWhyAndIsLogged)
{
    StoreMissingPort();
    Load();
    const QString path = QString::fromStdString(m_dir.File("no-such-device"));
    EXPECT_EQ(Port(), path + ": closed, not found");
    EXPECT_NE(ScratchDir::Read("Logs/Dynaskop.log")
                  .find("Port " + path.toStdString() + " not opened: no such device"),
              std::string::npos);
    ChoosePort(sim.SlavePath());
    EXPECT_EQ(Port(), SimPort() + ": open, 9600 8N1");
    EXPECT_TRUE(Outcome().endsWith("Port " + SimPort() + " opened at 9600 8N1"))
        << Outcome().toStdString();
}

// The diagnostics log reaches the size the process may write, as on a full
// disk: its first line that fails is shown in the status bar and on
// standard error, once.
TEST_F(StatusBarTest, ADiagnosticsLogThatCannotBeWrittenIsToldOnce)
{
    if (!FileSizeLimit::Applies())
        GTEST_SKIP() << "no limit on the size of a process's files here";
    StoreMissingPort();
    testing::internal::CaptureStderr();
    {
        // Room for the message on the captured standard error, not for the
        // log's first line, which names the missing port's long path.
        const FileSizeLimit full(60);
        Load(); // logs why the port did not open
        ASSERT_TRUE(
            WaitUntil([&] { return Outcome().endsWith("  Logs/Dynaskop.log: File too large"); }));
        frame->DiagnosticsLog().Log(1, "a line after the failure");
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "dynaskop: Logs/Dynaskop.log: File too large\n");
    EXPECT_EQ(ScratchDir::Read("Logs/Dynaskop.log").size(), 60u);
    EXPECT_TRUE(Outcome().endsWith("  Logs/Dynaskop.log: File too large"));
}

TEST_F(StatusBarTest, ALostLineIsShownAndABusyOneSaysSo)
{
    StoreSimPort();
    StartAndRefresh();
    const QString path = SimPort();
    sim.Stop(); // the cable pulled
    ASSERT_TRUE(WaitUntil([&] { return Port().contains("lost"); }, 2000)) << Port().toStdString();
    EXPECT_EQ(Port(), path + ": lost (the cable or adapter went away)");

    sim::SimController other;
    std::string error;
    ASSERT_TRUE(other.Start(&error)) << error;
    CSerialPort holder(other.SlavePath());
    ASSERT_TRUE(holder.Open());
    apptest::SeenBox box;
    apptest::AnswerNextBox(box);
    ChoosePort(other.SlavePath());
    EXPECT_EQ(Port(), QString::fromStdString(other.SlavePath()) +
                          ": closed, busy (another program holds it)");
    holder.Close();
    ChoosePort(other.SlavePath());
    EXPECT_EQ(Port(), QString::fromStdString(other.SlavePath()) + ": open, 9600 8N1");
}

TEST_F(StatusBarTest, ANameOfAnyLengthIsCutInTheMiddleAndTheWindowKeepsItsSize)
{
    StoreMissingPort();
    Load();
    // The first read of the shown window meets the closed port.
    apptest::SeenBox first;
    apptest::AnswerNextBox(first);
    frame->show();
    ASSERT_TRUE(WaitUntil([&] { return first.seen; }));
    // Taken after the first box is answered, so the size compared is that of a window already
    // shown.
    const QSize before = frame->size();
    // Over 300 characters, with a line break near the end. The full text has to keep both, while
    // the label has to shorten the one and leave out the other.
    const std::string longName = "/dev/serial/by-id/" + std::string(300, 'x') + "-if00-port0\n2";
    apptest::SeenBox box;
    apptest::AnswerNextBox(box);
    ChoosePort(longName);
    // Lets a pending layout run; a window pushed wider by the long text would only show it then.
    QTest::qWait(20);
    EXPECT_EQ(frame->size(), before);
    EXPECT_TRUE(Port().startsWith(QString::fromStdString(longName)));
    const auto* label = frame->Status().findChild<CElidedLabel*>(QStringLiteral("portState"));
    ASSERT_NE(label, nullptr);
    // U+2026 is the ellipsis. With the start and the end both kept, the directory and the reason
    // stay readable, and the tool tip carries the uncut text.
    EXPECT_TRUE(label->text().contains(QChar(0x2026))) << label->text().toStdString();
    EXPECT_TRUE(label->text().startsWith("/dev/serial"));
    EXPECT_TRUE(label->text().endsWith("not found"));
    EXPECT_FALSE(label->text().contains('\n'));
    EXPECT_EQ(label->toolTip(), Port());
}

namespace {

// What a screen reader is given of a status-bar line.
std::string SpokenName(const CFrameStatusBar& bar, const char* line)
{
    QAccessibleInterface* face =
        QAccessible::queryAccessibleInterface(bar.findChild<CElidedLabel*>(line));
    return face == nullptr ? std::string() : face->text(QAccessible::Name).toStdString();
}

} // namespace

TEST_F(StatusBarTest, AScreenReaderIsGivenEachLineAsItShowsKeptCurrent)
{
    StoreSimPort();
    StartAndRefresh();
    ASSERT_TRUE(WaitUntil([&] { return Outcome().endsWith("  Control Panel read"); }));
    const CFrameStatusBar& bar = frame->Status();
    const std::string path = SimPort().toStdString();
    const auto time = [&] { return Outcome().left(8).toStdString(); };
    EXPECT_EQ(SpokenName(bar, "portState"), "Port: " + path + ": open, 9600 8N1");
    EXPECT_EQ(SpokenName(bar, "lastOutcome"), "Last operation: " + time() + " Control Panel read");

    ASSERT_TRUE(frame->SendCommand(command::kReset));
    EXPECT_EQ(SpokenName(bar, "lastOutcome"), "Last operation: " + time() + " Controller reset");
    sim.Stop(); // the cable pulled
    ASSERT_TRUE(WaitUntil([&] { return Port().contains("lost"); }, 2000));
    EXPECT_EQ(SpokenName(bar, "portState"),
              "Port: " + path + ": lost (the cable or adapter went away)");
}
