// "Serial Port Properties" over the real window and the simulator on a pty:
// what it presets, what OK does to the line, and what a port that does not
// open gets.
#include "app/commandids.h"
#include "dialogs/portdlg.h"
#include "link/serialport.h"
#include "pages/monitor.h"
#include "pages/propsheet.h"
#include "tests/app/framefixture.h"
#include "tests/support/fakesysfs.h"
#include "tests/support/ptypair.h"
#include "widgets/controlid.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include <filesystem>
#include <fstream>
#include <optional>

using apptest::Control;
using apptest::FrameTest;
using apptest::SeenBox;
using apptest::WaitUntil;

namespace {

// Works the dialog through its own widgets and then judges the outcome from the frame's link, the
// simulator and the stored settings. A test stores settings first and starts the frame after,
// because the frame takes its port and line from them. Dialog work runs inside WithDialog, and its
// action ends by closing the dialog, so the checks after it see the finished result. Where OK is
// expected to raise a message box, the answer to that box is armed before the dialog opens.
QRadioButton& Radio(const QWidget& dialog, int id)
{
    return Control<QRadioButton>(dialog, id);
}

// Leaves a simulator port in the settings but starts no frame, so a test can store other values
// over these before it calls StartAndRefresh or Load.
class PortDlgTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        StoreSimPort();
    }

    // Opens the dialog from the menu command, lets the action work on it,
    // and returns once the dialog has closed.
    void WithDialog(const std::function<void(CPortDlg&)>& action)
    {
        WithDialogOf<CPortDlg>(command::kPort, action);
    }

    // The fifth button stands for a free name. Setting the edit text does not emit the combo box's
    // activated signal, so this takes the path of typing a name, not of picking one from the list.
    static void ChooseOther(CPortDlg& dialog, const std::string& path)
    {
        Radio(dialog, CPortDlg::kPortIds[4]).click();
        Control<QComboBox>(dialog, CPortDlg::kPortNameId).setEditText(QString::fromStdString(path));
    }

    // The click runs the dialog's OK handling before it returns, including any message box raised
    // there. A test that expects a box must therefore arm its answer earlier, or the click would
    // wait on it.
    static void Ok(CPortDlg& dialog) { Control<QPushButton>(dialog, CPortDlg::kOkId).click(); }

    // Asks the open port itself, not the settings or the dialog, so it shows what OK really did to
    // the line. A failed read marks the test as failed but does not stop it; the caller then gets
    // a default LineSettings.
    LineSettings Line()
    {
        LineSettings line;
        EXPECT_TRUE(frame->Link().Port().GetLineSettings(line));
        return line;
    }

    // Makes a full request and reply over the link. This proves more than IsOpen(), which can be
    // true on a line whose settings keep the replies from arriving.
    bool LinkAnswers()
    {
        uint8_t byte = 0;
        try {
            return frame->Link().GetEeprom(1, byte);
        } catch (const CZelException&) {
            return false;
        }
    }
};

} // namespace

TEST_F(PortDlgTest, OpensShowingTheOpenLine)
{
    // A pty keeps 8 data bits without parity whatever it is asked; XON/XOFF
    // would take the controller's 0x11 and 0x13 bytes out of its replies.
    StoreSimPort({{"BaudRate", 19200}, {"StopBits", 2}, {"RtsControl", 2}});
    // The three stored values must be in place by now, since the port is opened with them here.
    StartAndRefresh();
    WithDialog([&](CPortDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Serial Port Properties"));
        EXPECT_TRUE(Radio(d, CPortDlg::kPortIds[4]).isChecked());
        EXPECT_EQ(Control<QComboBox>(d, CPortDlg::kPortNameId).currentText(), SimPort());
        EXPECT_TRUE(Radio(d, CPortDlg::kHandshakeIds[2]).isChecked());
        EXPECT_TRUE(Radio(d, CPortDlg::kParityIds[0]).isChecked());
        // The index is not the number of bits: 8 data bits sit at index 3, and 7 at index 2.
        EXPECT_TRUE(Radio(d, CPortDlg::kDataBitsIds[3]).isChecked());
        // Stop bits are stored as a code. Code 2 is the second button, because code 1, one and a
        // half stop bits, has no button.
        EXPECT_TRUE(Radio(d, CPortDlg::kStopBitsIds[1]).isChecked());
        const QSlider& slider = Control<QSlider>(d, CPortDlg::kBaudSliderId);
        // The slider holds a position in a table of 16 rates, 0 to 15, not the rate itself. The
        // tests here pin 0 to 110, 4 to 2400, 6 to 9600, 7 to 14400, 8 to 19200, 13 to 115200 and
        // 15 to 256000. A rate added to the table would shift the positions after it.
        EXPECT_EQ(slider.value(), 8);
        EXPECT_EQ(slider.minimum(), 0);
        EXPECT_EQ(slider.maximum(), 15);
        EXPECT_EQ(slider.tickInterval(), 2);
        EXPECT_NE(slider.tickPosition(), QSlider::NoTicks);
        EXPECT_EQ(Control<QLabel>(d, CPortDlg::kBaudLabelId).text(), "19200");
        d.reject();
    });
}

TEST_F(PortDlgTest, WhileThePortIsClosedItShowsTheSettingsTheLineIsToBeOpenedWith)
{
    StoreMissingPort({{"BaudRate", 2400}, {"Parity", 2}, {"ByteSize", 7}, {"RtsControl", 2}});
    Load();
    // With no open line to ask, the dialog can only have its values from the stored settings.
    ASSERT_FALSE(frame->Link().IsOpen());
    WithDialog([&](CPortDlg& d) {
        EXPECT_TRUE(Radio(d, CPortDlg::kHandshakeIds[2]).isChecked());
        EXPECT_TRUE(Radio(d, CPortDlg::kParityIds[2]).isChecked());
        EXPECT_TRUE(Radio(d, CPortDlg::kDataBitsIds[2]).isChecked());
        // No stop bits were stored, so this is the default, the first button.
        EXPECT_TRUE(Radio(d, CPortDlg::kStopBitsIds[0]).isChecked());
        EXPECT_EQ(Control<QSlider>(d, CPortDlg::kBaudSliderId).value(), 4);
        d.reject();
    });
    // Mark parity and one and a half stop bits have no button: none is
    // checked, and OK keeps them.
    StoreMissingPort({{"Parity", 3}, {"StopBits", 1}});
    // The new values are stored before the old frame goes, and only a frame loaded afterwards
    // reads them.
    delete frame.data();
    Load();
    WithDialog([&](CPortDlg& d) {
        for (int id : CPortDlg::kParityIds)
            EXPECT_FALSE(Radio(d, id).isChecked()) << id;
        for (int id : CPortDlg::kStopBitsIds)
            EXPECT_FALSE(Radio(d, id).isChecked()) << id;
        d.reject();
    });
    // Read from the frame, since Line() needs an open port and this one is missing.
    EXPECT_EQ(frame->LineInForce().parity, 3);
    EXPECT_EQ(frame->LineInForce().stopBits, 1);
}

TEST_F(PortDlgTest, TheLabelFollowsTheSliderWhateverMovesIt)
{
    StartAndRefresh();
    WithDialog([&](CPortDlg& d) {
        QSlider& slider = Control<QSlider>(d, CPortDlg::kBaudSliderId);
        const QLabel& label = Control<QLabel>(d, CPortDlg::kBaudLabelId);
        // SetUp stored no rate, so the slider starts on the default of 9600.
        EXPECT_EQ(label.text(), "9600");
        slider.setFocus();
        // The label has to follow keys, a value set by code and a slider action alike. End goes to
        // position 15 and Home to position 0.
        QTest::keyClick(&slider, Qt::Key_End);
        EXPECT_EQ(label.text(), "256000");
        QTest::keyClick(&slider, Qt::Key_Home);
        EXPECT_EQ(label.text(), "110");
        slider.setValue(6);
        EXPECT_EQ(label.text(), "9600");
        // One step moves from position 6 to 7, the next rate in the table, so 9600 becomes 14400.
        slider.triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(label.text(), "14400");
        d.reject();
    });
}

TEST_F(PortDlgTest, OkWithoutAChangeReopensTheSameLineAndTheLinkWorks)
{
    StartAndRefresh();
    const LineSettings before = Line();
    const std::string logBefore = frame->Link().PortName();
    // Nothing is touched before OK, so any difference found below comes from reading the line into
    // the widgets and writing it back.
    WithDialog([&](CPortDlg& d) { Ok(d); });
    EXPECT_TRUE(frame->Link().IsOpen());
    EXPECT_EQ(frame->Link().PortName(), logBefore);
    EXPECT_EQ(Line(), before);
    EXPECT_TRUE(LinkAnswers());
}

TEST_F(PortDlgTest, EachHandshakeIsAppliedAndShownAgain)
{
    StartAndRefresh();
    // Counts down so that the last round leaves the line without a handshake. With Xon/Xoff still
    // on, the read after the loop could lose bytes of its reply.
    for (int choice = 3; choice >= 0; --choice) {
        WithDialog([&](CPortDlg& d) {
            Radio(d, CPortDlg::kHandshakeIds[static_cast<std::size_t>(choice)]).click();
            Ok(d);
        });
        const LineSettings line = Line();
        // The button index works as two bits: bit 0 is Xon/Xoff and bit 1 is RTS/CTS. Choice 3
        // gives XonXoff on and rtsControl 2, choice 1 gives XonXoff on and rtsControl 0, and
        // choice 0 gives neither.
        EXPECT_EQ(line.outXonXoff, (choice & 1) != 0) << choice;
        EXPECT_EQ(line.rtsControl, (choice & 2) != 0 ? 2 : 0) << choice;
        // A second opening checks the way back, from the line to the button.
        WithDialog([&](CPortDlg& d) {
            EXPECT_TRUE(
                Radio(d, CPortDlg::kHandshakeIds[static_cast<std::size_t>(choice)]).isChecked());
            d.reject();
        });
    }
    EXPECT_TRUE(LinkAnswers());
}

TEST_F(PortDlgTest, ARateOutsideTheTableShowsPositionZeroAndOkSets110)
{
    StoreSimPort({{"BaudRate", 250000}});
    StartAndRefresh();
    // Makes sure the pty really took the odd rate. Otherwise the dialog would be shown some other
    // rate and the test would prove nothing.
    ASSERT_EQ(Line().baudRate, 250000u);
    WithDialog([&](CPortDlg& d) {
        EXPECT_EQ(Control<QSlider>(d, CPortDlg::kBaudSliderId).value(), 0);
        EXPECT_EQ(Control<QLabel>(d, CPortDlg::kBaudLabelId).text(), "110");
        // OK applies the rate the slider shows, not the one the line had, so 250000 turns into 110
        // without the slider being moved.
        Ok(d);
    });
    EXPECT_EQ(Line().baudRate, 110u);
}

TEST_F(PortDlgTest, ALowerCaseComNameIsItsButtonAndOkNamesItInCapitals)
{
    StartAndRefresh();
    frame->Link().Close();
    // The name is put straight into the closed port, past the dialog, because the dialog's own
    // button would already give capitals.
    frame->Link().Port().SetPortName("com1");
    // Whether the machine has a first serial port or not, the name holds.
    SeenBox box;
    // Armed in any case, since it depends on the machine whether COM1 opens. If it does, the box
    // stays unseen and its text is not checked.
    apptest::AnswerNextBox(box);
    WithDialog([&](CPortDlg& d) {
        EXPECT_TRUE(Radio(d, CPortDlg::kPortIds[0]).isChecked());
        // A name that has a button of its own is not repeated in the free-name field.
        EXPECT_TRUE(Control<QComboBox>(d, CPortDlg::kPortNameId).currentText().isEmpty());
        Ok(d);
    });
    EXPECT_EQ(frame->Link().PortName(), "COM1");
    if (box.seen) {
        EXPECT_TRUE(box.text.contains("COM1 (/dev/ttyS0)")) << box.text.toStdString();
    }
}

struct RefusedCase {
    const char* name;
    // Made in the scratch folder; empty for the path as given.
    // Console: a line of its own that the system's console list names.
    enum class Make { Nothing, Directory, File, Given, Console } make;
    // Taken as a name inside the scratch folder unless make is Given. Console leaves it empty, as
    // the test puts the pty's path in its place.
    std::string path;
    // The words expected right after "cannot be opened: " in the message.
    const char* reason;
};

// Lets GoogleTest print a failing parameter by its name instead of as raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class PortDlgRefusedTest : public PortDlgTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(PortDlgRefusedTest, TheMessageNamesTheDeviceAndWhyAndThePortStaysClosed)
{
    const RefusedCase& c = GetParam();
    std::string path = c.path;
    // For Nothing the path is only put together and no file is made, which is what makes the
    // device missing.
    if (c.make != RefusedCase::Make::Given)
        path = m_dir.File(c.path);
    if (c.make == RefusedCase::Make::Directory)
        std::filesystem::create_directory(path);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // dialog tries it.
    if (c.make == RefusedCase::Make::File)
        std::ofstream(path) << "not a line\n";
    // Declared outside the branch, as is the fake sysfs, so that both last until the end of the
    // test; the dialog tries the path long after the branch is left.
    PtyPair console;
    std::optional<FakeSysfs> sysfs;
    if (c.make == RefusedCase::Make::Console) {
        ASSERT_TRUE(console.Ok());
        sysfs.emplace();
        ASSERT_TRUE(sysfs->AddTty("ttyS0", console.SlavePath()));
        // The list names ttyS0, while the dialog is given the pty's path. The two are tied only
        // through the entry added above, so comparing the path's text with the list would not find
        // the console.
        sysfs->SetActiveConsoles("tty0 ttyS0");
        path = console.SlavePath();
    }
    // The frame starts on a working simulator port, so the refused choice has an open line to give
    // up.
    StartAndRefresh();

    SeenBox box;
    apptest::AnswerNextBox(box);
    WithDialog([&](CPortDlg& d) {
        ChooseOther(d, path);
        // Position 8 is 19200, which differs from the default 9600, so the checks further down can
        // tell whether the choice was kept.
        Control<QSlider>(d, CPortDlg::kBaudSliderId).setValue(8);
        Ok(d);
    });
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.caption, QStringLiteral("Korvane Motor Control Monitor"));
    EXPECT_TRUE(box.text.contains(QString::fromStdString(path) + " cannot be opened: " + c.reason))
        << box.text.toStdString();
    EXPECT_FALSE(frame->Link().IsOpen());
    // The refused name stays the port's name, so the next opening of the dialog can offer it
    // again.
    EXPECT_EQ(frame->Link().PortName(), path);
    // The enabled state of the actions is brought up to date by this call, so it has to come
    // before they are looked at.
    frame->UpdateCommandUi();
    EXPECT_FALSE(frame->CommandAction(command::kUpgrade)->isEnabled());
    EXPECT_FALSE(frame->CommandAction(command::kReadEeprom)->isEnabled());

    // The window stays usable, and the choices wait for the next opening.
    WithDialog([&](CPortDlg& d) {
        EXPECT_EQ(Control<QComboBox>(d, CPortDlg::kPortNameId).currentText(),
                  QString::fromStdString(path));
        EXPECT_EQ(Control<QSlider>(d, CPortDlg::kBaudSliderId).value(), 8);
        // Only the path is changed this time. The 19200 found on the line below was chosen in the
        // refused attempt.
        ChooseOther(d, sim.SlavePath());
        Ok(d);
    });
    EXPECT_TRUE(frame->Link().IsOpen());
    EXPECT_EQ(Line().baudRate, 19200u);
    EXPECT_TRUE(LinkAnswers());
}

// Each case name becomes part of the test's name, so it must be unique and made of letters and
// digits. /dev/null is the case of a path that is a character device but no terminal.
INSTANTIATE_TEST_SUITE_P(
    Devices, PortDlgRefusedTest,
    testing::Values(
        RefusedCase{"Missing", RefusedCase::Make::Nothing, "no-such-device", "no such device"},
        RefusedCase{"Directory", RefusedCase::Make::Directory, "folder", "not a serial line"},
        RefusedCase{"PlainFile", RefusedCase::Make::File, "plain.txt", "not a serial line"},
        RefusedCase{"DevNull", RefusedCase::Make::Given, "/dev/null", "not a serial line"},
        RefusedCase{"SystemConsole", RefusedCase::Make::Console, "", "it is the system console"}),
    [](const testing::TestParamInfo<RefusedCase>& p) { return std::string(p.param.name); });

TEST_F(PortDlgTest, ADeviceHeldByAnotherProgramOrGoneWhileTheDialogIsOpenIsSaidSo)
{
    sim::SimController other;
    std::string error;
    ASSERT_TRUE(other.Start(&error)) << error;
    // The holder belongs to this same process, so the refusal has to work between two openings in
    // one process as well as between two programs.
    CSerialPort holder(other.SlavePath());
    ASSERT_TRUE(holder.Open());
    StartAndRefresh();

    SeenBox held;
    apptest::AnswerNextBox(held);
    WithDialog([&](CPortDlg& d) {
        ChooseOther(d, other.SlavePath());
        Ok(d);
    });
    EXPECT_TRUE(held.text.contains("in use by another program")) << held.text.toStdString();
    // The simulator port the frame had open is given up too; a refused choice does not fall back
    // to it.
    EXPECT_FALSE(frame->Link().IsOpen());

    // Released first, so that the second refusal cannot come from the holder.
    holder.Close();
    SeenBox gone;
    apptest::AnswerNextBox(gone);
    WithDialog([&](CPortDlg& d) {
        // The path is still good when it is chosen and gone when OK is clicked, so the reason must
        // be found at the opening and not when the name is entered.
        ChooseOther(d, other.SlavePath());
        other.Stop(); // the adapter pulled while the dialog is open
        Ok(d);
    });
    EXPECT_TRUE(gone.text.contains("no such device")) << gone.text.toStdString();
    EXPECT_FALSE(frame->Link().IsOpen());
}

TEST_F(PortDlgTest, CancelChangesNothing)
{
    StartAndRefresh();
    const LineSettings before = Line();
    WithDialog([&](CPortDlg& d) {
        // This path does not open. If Cancel applied it, the port would end up closed and the
        // checks below would fail.
        ChooseOther(d, "/dev/nothing-here");
        Radio(d, CPortDlg::kParityIds[1]).click();
        Control<QPushButton>(d, CPortDlg::kCancelId).click();
    });
    EXPECT_TRUE(frame->Link().IsOpen());
    EXPECT_EQ(frame->Link().PortName(), sim.SlavePath());
    EXPECT_EQ(Line(), before);
}

TEST_F(PortDlgTest, TheListShowsThePresentDevicesAndAChoicePutsItsPathInTheField)
{
    PresentPort usb;
    usb.path = "/dev/ttyUSB0";
    usb.description = "FT232R USB UART";
    usb.usbVendorId = 0x0403;
    usb.usbProductId = 0x6001;
    usb.serialNumber = "A10K1ABC";
    PresentPort builtIn;
    builtIn.path = "/dev/ttyS0";
    Load();
    int listed = 0;
    // Stands in for the machine's real devices, so the list has known entries. It has to be set
    // between Load and show, which is why this test does not use StartAndRefresh.
    frame->SetPortLister([&] {
        ++listed;
        return std::vector<PresentPort>{builtIn, usb};
    });
    frame->show();
    ASSERT_TRUE(WaitUntil([&] { return sim.ReplyCount() >= apptest::kFirstRefreshReads; }));
    WithDialog([&](CPortDlg& d) {
        QComboBox& names = Control<QComboBox>(d, CPortDlg::kPortNameId);
        ASSERT_EQ(names.count(), 2);
        EXPECT_EQ(names.itemText(0), QString::fromStdString(PortSummary(builtIn)));
        EXPECT_EQ(names.itemText(1), QString::fromStdString(PortSummary(usb)));
        EXPECT_TRUE(names.itemText(1).contains("0403:6001"));
        // The field still shows the port in use.
        EXPECT_EQ(names.currentText(), SimPort());
        // Moves away from the fifth button first, so that the later check can see the choice in
        // the list bring it back.
        Radio(d, CPortDlg::kPortIds[1]).click();
        // Emitted by hand because setting the index from code does not emit it; only a choice by
        // the user does.
        Q_EMIT names.activated(1);
        EXPECT_EQ(names.currentText(), "/dev/ttyUSB0");
        EXPECT_TRUE(Radio(d, CPortDlg::kPortIds[4]).isChecked());
        d.reject();
    });
    // Asked afresh each time the dialog opens.
    WithDialog([&](CPortDlg& d) { d.reject(); });
    // Two openings make two calls, so nothing else asked for the list in between.
    EXPECT_EQ(listed, 2);
}

TEST_F(PortDlgTest, PollingGoesOnOverAReopenedPortAndEndsQuietlyWhenItDoesNotOpen)
{
    StartAndRefresh();
    frame->Sheet().SetActivePage(2);
    CMonitor& page = frame->Sheet().MonitorPage();
    FindControl<QRadioButton>(page, monitorpage::kIntervalButtons[0])->click();
    FindControl<QCheckBox>(page, monitorpage::kGaugeBoxes[0])->click();
    FindControl<QPushButton>(page, monitorpage::kStart)->click();
    ASSERT_TRUE(page.IsPolling());
    std::size_t before = sim.RequestCount();
    // Waits for at least six new requests: from 40 it needs 46. One or two could still belong to
    // work begun before polling.
    ASSERT_TRUE(WaitUntil([&] { return sim.RequestCount() > before + 5; }));

    // No box at all: a poll that met the reopening would say "not responding".
    WithDialog([&](CPortDlg& d) { Ok(d); });
    EXPECT_TRUE(page.IsPolling());
    // Counted afresh, so the requests waited for next have gone over the reopened port.
    before = sim.RequestCount();
    ASSERT_TRUE(WaitUntil([&] { return sim.RequestCount() > before + 5; }));
    // Gives a late message box time to appear before the check that there is none.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    SeenBox box;
    apptest::AnswerNextBox(box);
    WithDialog([&](CPortDlg& d) {
        ChooseOther(d, m_dir.File("unplugged"));
        Ok(d);
    });
    EXPECT_TRUE(box.text.contains("no such device"));
    EXPECT_FALSE(page.IsPolling());
    EXPECT_EQ(FindControl<QPushButton>(page, monitorpage::kStart)->text(), "St&art");
    // The one box answered above was about the port. Polling must not add a second one of its own.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PortDlgTest, ThePortAndLineChosenAreStoredAtClose)
{
    StartAndRefresh();
    WithDialog([&](CPortDlg& d) {
        Radio(d, CPortDlg::kHandshakeIds[1]).click();
        // Position 13 is 115200.
        Control<QSlider>(d, CPortDlg::kBaudSliderId).setValue(13);
        Ok(d);
    });
    // The settings are written as the frame closes, so the stored values can be read only after
    // this.
    CloseFrame();
    EXPECT_EQ(apptest::StoredValue("ComPort").toString(), SimPort());
    EXPECT_EQ(apptest::StoredValue("BaudRate").toInt(), 115200);
    EXPECT_EQ(apptest::StoredValue("XonXoff").toInt(), 1);
    EXPECT_EQ(apptest::StoredValue("RtsControl").toInt(), 0);
}

TEST_F(PortDlgTest, XonXoffIsToldToCostTheRepliesBesideTheChoice)
{
    StartAndRefresh();
    const QString help = "Xon/Xoff takes the bytes 0x11 and 0x13 out of the controller's replies: "
                         "most reads then fail.";
    const QString note = "Xon/Xoff takes 0x11 and 0x13 out of the replies: most reads then fail.";
    WithDialog([&](CPortDlg& d) {
        auto* shown = d.findChild<QLabel*>(QStringLiteral("handshakeNote"));
        ASSERT_NE(shown, nullptr);
        // Measured with no handshake chosen and the note hidden, as the height the dialog must
        // return to.
        const int plainHeight = d.height();
        EXPECT_FALSE(shown->isVisible());
        // None, Xon/Xoff, RTS/CTS, Both: the two with Xon/Xoff say it.
        for (const int choice : {1, 2, 3, 0, 3, 1}) {
            QRadioButton& button =
                Radio(d, CPortDlg::kHandshakeIds[static_cast<std::size_t>(choice)]);
            const bool xonXoff = choice == 1 || choice == 3;
            button.click();
            EXPECT_EQ(shown->isVisible(), xonXoff) << choice;
            // The warning must be the end of the button's own tip, and must be missing from the
            // two buttons without Xon/Xoff.
            EXPECT_EQ(button.toolTip().contains(". " + help + "</p>"), xonXoff) << choice;
            EXPECT_EQ(button.whatsThis(), button.toolTip()) << choice;
            if (xonXoff) {
                EXPECT_EQ(shown->text(), note);
                // One line, whole, inside the dialog grown to hold it.
                EXPECT_LE(shown->sizeHint().width(), shown->width());
                EXPECT_LE(shown->sizeHint().height(), shown->height());
                EXPECT_LE(shown->geometry().bottom(), d.height());
                EXPECT_GT(d.height(), plainHeight);
            } else {
                // The dialog shrinks back each time the note goes, so its height does not creep up
                // as choices change.
                EXPECT_EQ(d.height(), plainHeight) << choice;
            }
        }
        // The loop ended on choice 1, so OK puts the line on Xon/Xoff, which the second opening
        // relies on.
        Ok(d);
    });
    // A line on Xon/Xoff shows the note as the dialog opens.
    WithDialog([&](CPortDlg& d) {
        auto* shown = d.findChild<QLabel*>(QStringLiteral("handshakeNote"));
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        d.reject();
    });
}
