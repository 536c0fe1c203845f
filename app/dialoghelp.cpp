/*
 * Holds the help texts, spoken names and tab orders of three dialogs as constant tables, and
 * applies them to a dialog already built. The tables refer to controls by id, and for the port and
 * program dialogs those ids are the constants of the dialog classes. Each public function passes
 * its table to ApplyControlHelp; the port and program dialogs also get a tab order. Two things
 * need more than a table: the baud slider's spoken value, which follows its label, and the program
 * fields, which are tied to their labels.
 */
#include "dialoghelp.h"

#include "app/portdlg.h"
#include "app/programdlg.h"
#include "pages/controlhelp.h"

#include <QLabel>
#include <QSlider>

namespace {

// A row is a control's id and its help text, then optionally a name and a group. The OK button
// gives no name here.
constexpr ControlHelp kAboutHelp[] = {
    {"versionLabel", "The program's name and version.", "Version"},
    {"legalLabel", "The copyright notice.", "Copyright"},
    {"okButton", "Closes the About box (Enter or Escape does the same)."},
};

// The group texts are shared constants, so that all the buttons of one group carry exactly the
// same text.
constexpr char kHandshake[] = "Handshake";
constexpr char kParity[] = "Parity";
constexpr char kDataBits[] = "Data Bits";
constexpr char kStopBits[] = "Stop Bits";

// The radio buttons are addressed by index, so the rows rely on the order of the id arrays in
// CPortDlg: kPortIds[0] has to be COM1 and kPortIds[4] the button for another device. Reordering
// an array there would put the wrong help on a button without any compile error. Rows with a group
// but no name pass nullptr in the name's place.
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

// Tied to the order of CProgramDlg::kFieldIds: log level, write delay, retries, retry delay, reset
// delay. kProgramLabels below follows the same order, so a field added or moved has to change in
// both tables and in the tab order.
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

} // namespace

void ApplyAboutHelp(QWidget& dialog)
{
    ApplyControlHelp(dialog, kAboutHelp);
}

// Expects the dialog to have made its own slider connections already. Qt calls slots in the order
// they were connected, so the label then shows the new rate before speak reads it.
void ApplyPortDlgHelp(QWidget& dialog)
{
    ApplyControlHelp(dialog, kPortHelp);
    // The baud label has a help row but no place in the tab order, since a plain label takes no
    // keyboard focus.
    SetTabOrder(dialog, kPortTabOrder);

    // The slider's position is an index into the rate table; the rate the
    // label shows is what the technician needs to hear.
    auto* slider = qobject_cast<QSlider*>(FindHelpControl(dialog, CPortDlg::kBaudSliderId));
    auto* label = qobject_cast<QLabel*>(FindHelpControl(dialog, CPortDlg::kBaudLabelId));
    // Either pointer is null when the control is missing or of another type; the help and tab
    // order set above stay in force, and only the spoken rate is left out.
    if (!slider || !label)
        return;
    // Reads the label afresh at each call. With the label at "9600" the slider is given the value
    // "9600 bits per second", not its position in the table.
    const auto speak = [slider, label] {
        ShowAccessibleValue(*slider, label->text() + QStringLiteral(" bits per second"));
    };
    // Called once by hand, because no signal comes until the slider first moves and the preset
    // rate would otherwise go without its spoken form.
    speak();
    // After the dialog's own connections, which rewrite the label.
    QObject::connect(slider, &QSlider::valueChanged, label, speak);
    // Emitted while the handle is dragged, which covers a slider that holds valueChanged back
    // until release. The label is the context object of both connections, so they end with it and
    // speak cannot run on a deleted label; the slider, as sender, ends them too.
    QObject::connect(slider, &QSlider::sliderMoved, label, speak);
}

// Needs the five labels and the fields to exist already, as both are looked up by name among the
// dialog's children.
void ApplyProgramDlgHelp(QWidget& dialog)
{
    ApplyControlHelp(dialog, kProgramHelp);
    // Each field is named by the label above it.
    for (std::size_t i = 0; i < std::size(kProgramLabels); ++i) {
        // The same index i picks the label and its field, so i = 2 joins numRetriesLabel to
        // kFieldIds[2]. The loop runs to the number of labels, so kFieldIds must have at least
        // that many entries.
        auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(kProgramLabels[i]));
        QWidget* field = FindHelpControl(dialog, CProgramDlg::kFieldIds[i]);
        // A missing label or field skips only its own pair. The buddy gives the field the label's
        // text as its name for a screen reader and lets a mnemonic in the label move the focus
        // there.
        if (label && field)
            label->setBuddy(field);
    }
    SetTabOrder(dialog, kProgramTabOrder);
}
