#include "dialogs/dialoghelp.h"

#include "dialogs/memorydlg.h"
#include "dialogs/portdlg.h"
#include "dialogs/programdlg.h"
#include "dialogs/upgradedlg.h"
#include "presenters/portchoices.h"
#include "widgets/controlhelp.h"

#include <QLabel>
#include <QSlider>

#include <algorithm>

namespace {

constexpr ControlHelp kAboutHelp[] = {
    {"versionLabel", "The program's name and version.", "Version"},
    {"legalLabel", "The copyright notice.", "Copyright"},
    {"okButton", "Closes the About box (Enter or Escape does the same)."},
};

constexpr char kHandshake[] = "Handshake";
constexpr char kParity[] = "Parity";
constexpr char kDataBits[] = "Data Bits";
constexpr char kStopBits[] = "Stop Bits";

constexpr ControlHelp kPortHelp[] = {
    {CPortDlg::kPortIds[0], "Talks to the controller on COM1, the device /dev/ttyS0.", nullptr,
     "Port"},
    {CPortDlg::kPortIds[1], "Talks to the controller on COM2, the device /dev/ttyS1.", nullptr,
     "Port"},
    {CPortDlg::kPortIds[2], "Talks to the controller on COM3, the device /dev/ttyS2.", nullptr,
     "Port"},
    {CPortDlg::kPortIds[3], "Talks to the controller on COM4, the device /dev/ttyS3.", nullptr,
     "Port"},
    {CPortDlg::kPortIds[4],
     "Talks to the controller on the device named in the field beside "
     "this button.",
     "Other port", "Port"},
    {CPortDlg::kPortNameId,
     "The device to use with the button beside it: one of the serial "
     "ports present, or any path such as /dev/ttyUSB0.",
     "Other port name"},
    {CPortDlg::kBaudLabelId, "The line speed the slider stands at, in bits per second.",
     "Baud rate"},
    {CPortDlg::kBaudSliderId,
     "The line speed, 110 to 256000 bits per second. The controller "
     "talks at 9600.",
     "Baud rate"},
    {CPortDlg::kHandshakeIds[0],
     "No flow control: the tool sends whenever it likes, RTS held "
     "off. What the controller expects.",
     nullptr, kHandshake},
    {CPortDlg::kHandshakeIds[1],
     "Software flow control: the far end pauses the tool's output "
     "with XOFF and resumes it with XON.",
     nullptr, kHandshake},
    {CPortDlg::kHandshakeIds[2], "Hardware flow control on the RTS and CTS lines.", nullptr,
     kHandshake},
    {CPortDlg::kHandshakeIds[3], "Both XON/XOFF and RTS/CTS flow control.", nullptr, kHandshake},
    {CPortDlg::kParityIds[0], "No parity bit. What the controller expects.", nullptr, kParity},
    {CPortDlg::kParityIds[1], "An odd parity bit after each byte.", nullptr, kParity},
    {CPortDlg::kParityIds[2], "An even parity bit after each byte.", nullptr, kParity},
    {CPortDlg::kDataBitsIds[0], "5 data bits a byte.", nullptr, kDataBits},
    {CPortDlg::kDataBitsIds[1], "6 data bits a byte.", nullptr, kDataBits},
    {CPortDlg::kDataBitsIds[2], "7 data bits a byte.", nullptr, kDataBits},
    {CPortDlg::kDataBitsIds[3], "8 data bits a byte. What the controller expects.", nullptr,
     kDataBits},
    {CPortDlg::kStopBitsIds[0], "One stop bit. What the controller expects.", nullptr, kStopBits},
    {CPortDlg::kStopBitsIds[1], "Two stop bits.", nullptr, kStopBits},
    {CPortDlg::kOkId, "Opens the chosen port again with these settings, at once (Enter does "
                      "the same)."},
    {CPortDlg::kCancelId, "Closes the dialog and changes nothing (Escape does the same)."},
};

// Down the left column (port, baud rate), then the middle one (handshake,
// parity), then the right one (data and stop bits), then the buttons.
constexpr ControlKey kPortTabOrder[] = {
    CPortDlg::kPortIds[0],      CPortDlg::kPortIds[1],      CPortDlg::kPortIds[2],
    CPortDlg::kPortIds[3],      CPortDlg::kPortIds[4],      CPortDlg::kPortNameId,
    CPortDlg::kBaudSliderId,    CPortDlg::kHandshakeIds[0], CPortDlg::kHandshakeIds[1],
    CPortDlg::kHandshakeIds[2], CPortDlg::kHandshakeIds[3], CPortDlg::kParityIds[0],
    CPortDlg::kParityIds[1],    CPortDlg::kParityIds[2],    CPortDlg::kDataBitsIds[0],
    CPortDlg::kDataBitsIds[1],  CPortDlg::kDataBitsIds[2],  CPortDlg::kDataBitsIds[3],
    CPortDlg::kStopBitsIds[0],  CPortDlg::kStopBitsIds[1],  CPortDlg::kOkId,
    CPortDlg::kCancelId};

constexpr ControlHelp kProgramHelp[] = {
    {CProgramDlg::kFieldIds[0], "How much the diagnostics log Logs/Dynaskop.log records, 0 to "
                                "5: 0 nothing, 1 outcomes, 2 failures, 4 every packet, 5 also "
                                "the lines of an upgrade file."},
    {CProgramDlg::kFieldIds[1], "How long the tool waits after each write before it reads the "
                                "cell back to verify it, in milliseconds."},
    {CProgramDlg::kFieldIds[2], "How many times a request is sent again when no reply "
                                "matches, 0 to 99."},
    {CProgramDlg::kFieldIds[3], "How long the tool waits for each reply before it tries again, "
                                "in milliseconds. A higher value suits a slow line."},
    {CProgramDlg::kFieldIds[4], "How long the tool waits after resetting the controller before "
                                "it talks to it again, in milliseconds."},
    {CProgramDlg::kOkId, "Takes the values into use at once (Enter does the same)."},
    {CProgramDlg::kCancelId, "Closes the dialog and changes nothing (Escape does the same)."},
};

// The labels of the program settings, in the order of the fields.
constexpr const char* kProgramLabels[] = {"logLevelLabel", "writeDelayLabel", "numRetriesLabel",
                                          "retryDelayLabel", "resetDelayLabel"};

constexpr ControlKey kProgramTabOrder[] = {CProgramDlg::kFieldIds[0], CProgramDlg::kFieldIds[1],
                                           CProgramDlg::kFieldIds[2], CProgramDlg::kFieldIds[3],
                                           CProgramDlg::kFieldIds[4], CProgramDlg::kOkId,
                                           CProgramDlg::kCancelId};

constexpr ControlHelp kPlotHelp[] = {
    {"plotView",
     "The polls of the Monitor page (or an opened monitor log) over time. Move the "
     "mouse over it to read the values at that moment.",
     "Monitor plot", "Throttle, temperature, voltages, currents and error flags over time."},
    {"plotSpan", "How much of the past the plot shows.", "Time span", "Time span"},
    {"plotPause", "Holds the plot still (polls go on being collected); pressed again, resumes."},
    {"plotOpen", "Shows a monitor log recorded earlier instead of the live polls."},
    {"plotLive", "Back to the live polls of the Monitor page."},
    {"plotPng", "Saves what the plot shows as a PNG picture."},
    {"plotCsv", "Saves the values on screen as comma-separated text."},
    {"plotCursor", "The values under the mouse pointer.", "Values at the pointer"},
    {"plotSource", "What the plot shows: the live polls or the name of the log opened.", "Source"},
};

// Along the bar, left to right.
constexpr ControlKey kPlotTabOrder[] = {"plotSpan", "plotPause", "plotOpen",
                                        "plotLive", "plotPng",   "plotCsv"};

constexpr ControlHelp kUpgradeHelp[] = {
    {CUpgradeDlg::kMessageId, "The operation in progress.", "Operation"},
    {CUpgradeDlg::kBarId, "How far the operation has come.", "Progress"},
    {CUpgradeDlg::kCancelId, "Stops the operation at its next step (Escape does the same). "
                             "What was done up to then stays done."},
};

constexpr ControlHelp kMemoryHelp[] = {
    {memorydlg::kModeButtons[0], "Reads one word of the controller's FLASH memory.", nullptr,
     "Memory operation"},
    {memorydlg::kModeButtons[1],
     "Writes one word of the controller's FLASH memory, verified "
     "by reading it back.",
     nullptr, "Memory operation"},
    {memorydlg::kModeButtons[2], "Reads one byte of the controller's EEPROM.", nullptr,
     "Memory operation"},
    {memorydlg::kModeButtons[3],
     "Writes one byte of the controller's EEPROM, verified by "
     "reading it back.",
     nullptr, "Memory operation"},
    {memorydlg::kModeButtons[4], "Reads one byte of the controller's RAM.", nullptr,
     "Memory operation"},
    {memorydlg::kFields[0], "Low byte of the address, e.g. 0x1F or 31."},
    {memorydlg::kFields[1], "High byte of the address (FLASH only), e.g. 0x00."},
    {memorydlg::kFields[2], "Low byte of the data read or to write."},
    {memorydlg::kFields[3], "High byte of the data read or to write (FLASH only)."},
    {memorydlg::kReadWrite, "Reads the cell, or writes the data to it, as the chosen operation "
                            "says (Enter does the same)."},
    {memorydlg::kReset, "Resets the controller."},
    {memorydlg::kExit, "Closes the memory viewer (Escape does the same)."},
    {memorydlg::kStatusLine, "How the last read or write ended.", "Status"},
};

constexpr ControlKey kMemoryTabOrder[] = {
    memorydlg::kModeButtons[0], memorydlg::kModeButtons[1], memorydlg::kModeButtons[2],
    memorydlg::kModeButtons[3], memorydlg::kModeButtons[4], memorydlg::kFields[0],
    memorydlg::kFields[1],      memorydlg::kFields[2],      memorydlg::kFields[3],
    memorydlg::kReadWrite,      memorydlg::kReset,          memorydlg::kExit};

} // namespace

void ApplyAboutHelp(QWidget& dialog)
{
    ApplyControlHelp(dialog, kAboutHelp);
}

void ApplyPortDlgHelp(QWidget& dialog)
{
    ApplyControlHelp(dialog, kPortHelp);
    SetTabOrder(dialog, kPortTabOrder);
    // What Xon/Xoff costs is told with each button that chooses it.
    const auto& handshakes = CPortDlg::kHandshakeIds;
    for (const ControlHelp& row : kPortHelp) {
        const auto* choice = std::find(handshakes.begin(), handshakes.end(), row.control.id);
        if (choice == handshakes.end() ||
            !TakesXonXoff(static_cast<int>(choice - handshakes.begin())))
            continue;
        if (QWidget* button = FindHelpControl(dialog, row.control))
            SetControlHelp(*button, QString::fromLatin1(row.tooltip) + QLatin1Char(' ') +
                                        QString::fromLatin1(kXonXoffHelp));
    }

    // The slider's position is an index into the rate table; the rate the
    // label shows is what the technician needs to hear.
    auto* slider = qobject_cast<QSlider*>(FindHelpControl(dialog, CPortDlg::kBaudSliderId));
    auto* label = qobject_cast<QLabel*>(FindHelpControl(dialog, CPortDlg::kBaudLabelId));
    if (!slider || !label)
        return;
    const auto speak = [slider, label] {
        ShowAccessibleValue(*slider, label->text() + QStringLiteral(" bits per second"));
    };
    speak();
    // After the dialog's own connections, which rewrite the label.
    QObject::connect(slider, &QSlider::valueChanged, label, speak);
    QObject::connect(slider, &QSlider::sliderMoved, label, speak);
}

void ApplyProgramDlgHelp(QWidget& dialog)
{
    ApplyControlHelp(dialog, kProgramHelp);
    // Each field is named by the label above it.
    for (std::size_t i = 0; i < std::size(kProgramLabels); ++i) {
        auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(kProgramLabels[i]));
        QWidget* field = FindHelpControl(dialog, CProgramDlg::kFieldIds[i]);
        if (label && field)
            label->setBuddy(field);
    }
    SetTabOrder(dialog, kProgramTabOrder);
}

void ApplyMonitorPlotHelp(QWidget& window)
{
    ApplyControlHelp(window, kPlotHelp);
    SetTabOrder(window, kPlotTabOrder);
}

void ApplyUpgradeDlgHelp(QWidget& dialog)
{
    ApplyControlHelp(dialog, kUpgradeHelp);
}

void ApplyMemoryDlgHelp(QWidget& dialog)
{
    ApplyControlHelp(dialog, kMemoryHelp);
    // The fields take their names from the labels beside them, which the
    // chosen operation renames ("Address Low", "Data Low", ...).
    for (std::size_t i = 0; i < memorydlg::kFields.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(FindHelpControl(dialog, memorydlg::kFieldLabels[i]));
        if (QWidget* field = FindHelpControl(dialog, memorydlg::kFields[i]); label && field)
            label->setBuddy(field);
    }
    SetTabOrder(dialog, kMemoryTabOrder);
}
