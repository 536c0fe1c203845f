// A port on the network in the window: named in the port dialog's field,
// opened, shown in the status bar, stored, and opened again at the next
// start; one that cannot be had is said so and the window stays usable.
#include "app/commandids.h"
#include "app/framestatusbar.h"
#include "dialogs/portdlg.h"
#include "tests/app/framefixture.h"
#include "tests/support/rfc2217server.h"
#include "widgets/controlid.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <memory>

using apptest::FrameTest;
using apptest::WaitUntil;
using testsupport::Rfc2217Script;
using testsupport::Rfc2217Server;

namespace {

// Runs the window against a local server that holds the simulator's pty, so a register read has to
// cross the socket and the server to be answered. A test first calls Serve(), then Load(), then
// ChoosePort(), and judges the result by the status bar text, the link's state and what the server
// and simulator counted. The stored start port is a missing one, so the first connection a server
// counts is the one the dialog made.
class NetworkPortTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The window starts on a device that is not there: the simulator's
        // pty is the server's alone.
        StoreMissingPort({{"RetryDelay", 100}, {"NumRetries", 3}});
    }

    QString Port() { return frame->Status().PortText(); }

    // Goes through the dialog's own controls, with OK last because it takes what the others were
    // set to. baudPosition is a slider position and not a rate: the tests below expect 6 to give
    // 9600 and 8 to give 19200.
    void ChoosePort(const std::string& name, int baudPosition)
    {
        WithDialogOf<CPortDlg>(command::kPort, [&](CPortDlg& d) {
            FindControl<QRadioButton>(d, CPortDlg::kPortIds[4])->click();
            FindControl<QComboBox>(d, CPortDlg::kPortNameId)
                ->setEditText(QString::fromStdString(name));
            FindControl<QSlider>(d, CPortDlg::kBaudSliderId)->setValue(baudPosition);
            FindControl<QPushButton>(d, CPortDlg::kOkId)->click();
        });
    }

    // An open link only shows that the connection was made; this read needs an answer from the
    // controller. The value read is ignored, and a CZelException becomes false so that the calling
    // test reports the failure.
    bool LinkAnswers()
    {
        uint8_t byte = 0;
        try {
            return frame->Link().GetEeprom(1, byte);
        } catch (const CZelException&) {
            return false;
        }
    }

    // The caller owns the server and must keep it for as long as the window needs the port. A
    // failed start is an EXPECT because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<Rfc2217Server> Serve(const Rfc2217Script& script)
    {
        auto server = std::make_unique<Rfc2217Server>(script, sim.SlavePath());
        std::string error;
        EXPECT_TRUE(server->Start(&error)) << error;
        return server;
    }
};

TEST_F(NetworkPortTest, AUrlInTheFieldOpensTheServersLineWhichTheNextStartOpensAgain)
{
    const std::unique_ptr<Rfc2217Server> server = Serve({});
    const QString url = QString::fromStdString(server->Url());
    Load();
    ChoosePort(server->Url(), 8);
    EXPECT_TRUE(frame->Link().IsOpen());
    EXPECT_EQ(Port(), url + ": open, 19200 8N1");
    EXPECT_TRUE(LinkAnswers());
    // The rate went to the server, and the dialog shows the line again.
    const std::vector<Rfc2217Server::Command> commands = server->Commands();
    ASSERT_FALSE(commands.empty());
    // The rate travels as four bytes, high byte first: 0x4B00 is 19200, slider position 8. It is
    // looked up from the end, with three commands after it.
    EXPECT_EQ(commands[commands.size() - 4].value, (std::vector<uint8_t>{0, 0, 0x4B, 0x00}));
    WithDialogOf<CPortDlg>(command::kPort, [&](CPortDlg& d) {
        EXPECT_TRUE(FindControl<QRadioButton>(d, CPortDlg::kPortIds[4])->isChecked());
        EXPECT_EQ(FindControl<QComboBox>(d, CPortDlg::kPortNameId)->currentText(), url);
        EXPECT_EQ(FindControl<QSlider>(d, CPortDlg::kBaudSliderId)->value(), 8);
        // Rejected, so that looking at the dialog does not open the port again and disturb the
        // connection count below.
        d.reject();
    });
    CloseFrame();
    EXPECT_EQ(apptest::StoredValue("ComPort").toString(), url);

    Load();
    EXPECT_TRUE(frame->Link().IsOpen());
    EXPECT_EQ(Port(), url + ": open, 19200 8N1");
    EXPECT_TRUE(LinkAnswers());
    // One connection from the dialog and one from the second start.
    EXPECT_EQ(server->Connections(), 2u);
}

TEST_F(NetworkPortTest, AConnectionThatDropsIsALostLineThatThePortDialogOpensAgain)
{
    const std::unique_ptr<Rfc2217Server> server = Serve({});
    const QString url = QString::fromStdString(server->Url());
    Load();
    ChoosePort(server->Url(), 6);
    ASSERT_TRUE(LinkAnswers());
    server->DropConnection();
    // The window learns of the drop some time after the server makes it, so the text is waited
    // for.
    ASSERT_TRUE(WaitUntil([&] { return Port() == url + ": lost (the connection went away)"; }))
        << Port().toStdString();
    EXPECT_EQ(frame->Link().GetLineState(), LineState::Lost);
    ChoosePort(server->Url(), 6);
    EXPECT_EQ(Port(), url + ": open, 9600 8N1");
    EXPECT_TRUE(LinkAnswers());
    EXPECT_EQ(server->Connections(), 2u);
}

TEST_F(NetworkPortTest, ARawSocketRunsAsItsServerHasTheLine)
{
    Rfc2217Script raw;
    raw.raw = true;
    const std::unique_ptr<Rfc2217Server> server = Serve(raw);
    Load();
    ChoosePort(server->Url(), 6);
    const QString url = QString::fromStdString(server->Url());
    // Position 6 was chosen here too, yet no 9600 8N1 is shown: a raw socket has no way to pass
    // the rate on.
    EXPECT_EQ(Port(), url + ": open (the server's line settings)");
    EXPECT_TRUE(frame->Status().OutcomeText().endsWith("Port " + url +
                                                       " opened with the server's line settings"))
        << frame->Status().OutcomeText().toStdString();
    EXPECT_TRUE(LinkAnswers());
}

TEST_F(NetworkPortTest, APortThatCannotBeHadIsToldInTheBoxAndTheStatusBar)
{
    Rfc2217Script refuses;
    refuses.refuseComPort = true;
    const std::unique_ptr<Rfc2217Server> server = Serve(refuses);
    const std::string closed =
        "rfc2217://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort());
    // The same reason is expected in two wordings: "NAME cannot be opened: REASON." in the box and
    // "NAME: closed, REASON" in the status bar.
    struct Case {
        std::string name;
        const char* reason;
    };
    const Case cases[] = {
        {closed, "connection refused"},
        {server->Url(), "not an RFC 2217 server"},
        {"tcp://bench-7:4001", "unknown kind of port tcp://: use rfc2217://HOST:PORT or "
                               "socket://HOST:PORT"},
    };
    Load();
    for (const Case& c : cases) {
        apptest::SeenBox box;
        // Set up before ChoosePort(), since the box comes up while that call is still running.
        apptest::AnswerNextBox(box);
        ChoosePort(c.name, 6);
        ASSERT_TRUE(box.seen) << c.name;
        EXPECT_TRUE(box.text.contains(
            QString::fromStdString(c.name + " cannot be opened: " + c.reason + ".")))
            << box.text.toStdString();
        EXPECT_FALSE(frame->Link().IsOpen());
        EXPECT_EQ(Port(), QString::fromStdString(c.name + ": closed, " + c.reason));
    }
    // Even the server that was reached but refused passed nothing on to the controller.
    EXPECT_EQ(server->BytesToLine(), 0u);
    EXPECT_EQ(sim.RequestCount(), 0u);
    // The window goes on: the simulator's own pty opens.
    ChoosePort(sim.SlavePath(), 6);
    EXPECT_TRUE(frame->Link().IsOpen());
}

} // namespace
