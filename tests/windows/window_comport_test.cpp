// The window of the Windows build against the simulated controller, which
// runs on Linux on a pty that the Wine prefix names as a COM port
// (tests/windows/withsim.sh starts it and names port and trace in
// DYNASKOP_SIM_PORT and DYNASKOP_SIM_TRACE): a Set on the Control Panel
// writes exactly the cell that changed, the port dialog lists COM ports,
// and a COM port that is missing or held by another program
// is told as on Linux.
#include "app/commandids.h"
#include "app/framestatusbar.h"
#include "app/mainframe.h"
#include "dialogs/portdlg.h"
#include "link/serialport.h"
#include "model/eepromcells.h"
#include "pages/control.h"
#include "pages/propsheet.h"
#include "tests/app/apptest.h"
#include "widgets/controlid.h"
#include "widgets/trackbar.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The requests in the simulator's trace, each as its bytes in hex
// ("5b 03 09 00 04 00 9b").
std::vector<std::string> Requests(const std::string& trace)
{
    std::vector<std::string> requests;
    std::ifstream in(trace);
    std::string line;
    const std::string mark = " request ";
    while (std::getline(in, line))
        if (const auto at = line.find(mark); at != std::string::npos)
            requests.push_back(line.substr(at + mark.size()));
    return requests;
}

// Waits, with the window's events going on, until the trace has held still
// for a second after growing past the given count.
std::vector<std::string> SettledRequests(const std::string& trace, std::size_t past)
{
    std::size_t before = 0;
    int still = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        QTest::qWait(100);
        const std::size_t now = Requests(trace).size();
        still = now == before ? still + 1 : 0;
        before = now;
        if (now > past && still >= 10)
            break;
    }
    return Requests(trace);
}

// The window of a first start (no settings of an earlier one) on the given
// port, not loaded yet. It deletes itself when closed (Close).
CMainFrame* StartOn(const std::string& port)
{
    apptest::ClearStore();
    auto* frame = new CMainFrame;
    StartOptions options;
    options.port = port;
    frame->SetStartOptions(options);
    return frame;
}

void Close(CMainFrame* frame)
{
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the action on the first modal window of the given class, once it is
// shown.
template <class Window> void WhenShown(std::function<void(Window&)> action)
{
    QTimer::singleShot(10, [action] {
        if (auto* window = qobject_cast<Window*>(QApplication::activeModalWidget()))
            action(*window);
        else
            WhenShown<Window>(action);
    });
}

// Closes the window's message box about the port that did not open.
void AnswerTheBoxAboutThePort()
{
    WhenShown<QMessageBox>([](QMessageBox& box) { box.close(); });
}

} // namespace

TEST(WindowAgainstSim, SetWritesExactlyTheCellThatChanged)
{
    const std::string port = Variable("DYNASKOP_SIM_PORT");
    const std::string trace = Variable("DYNASKOP_SIM_TRACE");
    ASSERT_FALSE(port.empty() || trace.empty()) << "run by tests/windows/withsim.sh";
    CMainFrame* const frame = StartOn(port);
    ASSERT_TRUE(frame->LoadFrame());
    frame->show();
    const std::size_t read = SettledRequests(trace, 0).size();
    ASSERT_GT(read, 0u) << "the Control Panel read nothing on " << port;

    const CControl& page = frame->Sheet().ControlPage();
    auto* slider = FindControl<CTrackBar>(page, controlpanel::kThrottleUpRateSlider);
    auto* set = FindControl<QPushButton>(page, controlpanel::kSet);
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(set, nullptr);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    ASSERT_TRUE(set->isEnabled());
    QTest::mouseClick(set, Qt::LeftButton);

    const std::vector<std::string> requests = SettledRequests(trace, read);
    std::vector<std::string> writes;
    for (std::size_t i = read; i < requests.size(); ++i)
        if (requests[i].rfind("5b 01 ", 0) == 0 || requests[i].rfind("5b 03 ", 0) == 0)
            writes.push_back(requests[i].substr(0, 17));
    // The throttle up rate, 3 on the simulator, one step up.
    EXPECT_EQ(writes, (std::vector<std::string>{"5b 03 09 00 04 00"}));
    EXPECT_FALSE(set->isEnabled());
    Close(frame);
}

// The status bar names the port and why it is closed in the words of the
// Linux build, and the window stays up.
TEST(WindowAgainstSim, AComPortThatDoesNotExistIsToldAsOnLinux)
{
    // withsim.sh maps COM30 alone.
    CMainFrame* const frame = StartOn("COM29");
    AnswerTheBoxAboutThePort();
    ASSERT_TRUE(frame->LoadFrame());
    frame->show();
    EXPECT_EQ(frame->Status().PortText().toStdString(), "COM29: closed, not found");
    EXPECT_FALSE(frame->Link().Port().IsOpen());
    Close(frame);
}

TEST(WindowAgainstSim, AComPortHeldByAnotherProgramIsToldAsOnLinux)
{
    const std::string port = Variable("DYNASKOP_SIM_PORT");
    ASSERT_FALSE(port.empty()) << "run by tests/windows/withsim.sh";
    CSerialPort holder(port);
    ASSERT_TRUE(holder.Open());
    {
        CSerialPort second(port);
        if (second.Open())
            GTEST_SKIP() << "Wine lets a second handle open a COM port that one holds, where "
                            "Windows refuses it as access denied";
    }
    CMainFrame* const frame = StartOn(port);
    AnswerTheBoxAboutThePort();
    ASSERT_TRUE(frame->LoadFrame());
    frame->show();
    EXPECT_EQ(frame->Status().PortText().toStdString(),
              port + ": closed, busy (another program holds it)");
    EXPECT_FALSE(frame->Link().Port().IsOpen());
    Close(frame);
}

TEST(WindowAgainstSim, ThePortDialogListsTheComPortsOfThePrefix)
{
    const std::string port = Variable("DYNASKOP_SIM_PORT");
    ASSERT_FALSE(port.empty()) << "run by tests/windows/withsim.sh";
    CMainFrame* const frame = StartOn(port);
    ASSERT_TRUE(frame->LoadFrame());
    frame->show();
    QStringList listed;
    QString field;
    WhenShown<CPortDlg>([&](CPortDlg& dialog) {
        auto* names = FindControl<QComboBox>(dialog, CPortDlg::kPortNameId);
        for (int i = 0; names != nullptr && i < names->count(); ++i)
            listed << names->itemText(i);
        field = names != nullptr ? names->currentText() : QString();
        dialog.reject();
    });
    ASSERT_TRUE(frame->SendCommand(command::kPort));
    // The list is the prefix's own, as Wine names them at its start (COM30,
    // linked later, is opened by name but not listed): each a COM name, in
    // the order of their numbers, as dynaskop-cli ports gives them.
    const QRegularExpression comName(QStringLiteral("^COM([1-9][0-9]*)$"));
    int previous = 0;
    for (const QString& name : listed) {
        const QRegularExpressionMatch match = comName.match(name);
        ASSERT_TRUE(match.hasMatch()) << name.toStdString();
        EXPECT_GT(match.captured(1).toInt(), previous) << listed.join(", ").toStdString();
        previous = match.captured(1).toInt();
    }
    // The field shows the port in use.
    EXPECT_EQ(field.toStdString(), port);
    Close(frame);
}
