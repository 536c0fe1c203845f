#pragma once

#include "link/linesettings.h"
#include "link/linkopenoutcome.h"
#include "link/portlist.h"
#include "presenters/portchoices.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CLink;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QSlider;

namespace Ui {
class CPortDlg;
}

// "Serial Port Properties": the device, the handshake, the parity, the rate,
// the data bits and the stop bits of the link's line. It opens showing the
// link's port and the line settings in force (read from the open line, or
// those last applied when it is closed). The drop-down beside the fifth
// port button lists the serial devices present, and takes any path typed.
//
// OK reopens the port with the choices at once: the port is named (which
// closes it, even under the same name), opened and given the line settings,
// and its reader started. A port that does not open stays closed, and a
// message names the device and why; so does a line that refuses the
// settings. Cancel changes nothing.
class CPortDlg : public QDialog {
    Q_OBJECT
public:
    // Identifiers of the dialog's controls.
    static constexpr std::array<int, 5> kPortIds = {1000, 1001, 1002, 1003, 1004};
    static constexpr int kPortNameId = 1005;
    static constexpr std::array<int, 4> kHandshakeIds = {1010, 1011, 1012, 1013};
    static constexpr std::array<int, 3> kParityIds = {1020, 1021, 1022};
    static constexpr int kBaudLabelId = 1030;
    static constexpr int kBaudSliderId = 1031;
    static constexpr std::array<int, 4> kDataBitsIds = {1040, 1041, 1042, 1043};
    static constexpr std::array<int, 2> kStopBitsIds = {1050, 1051};
    static constexpr int kOkId = 1;
    static constexpr int kCancelId = 2;

    CPortDlg(CLink& link, const LineSettings& lineInForce, std::vector<PresentPort> present,
             QWidget* parent = nullptr);
    ~CPortDlg() override;

    // What the controls show now.
    PortChoices Choices() const;
    // After OK: how the reopening went, and the line settings it applied.
    const std::optional<LinkOpenOutcome>& Outcome() const { return m_outcome; }
    const LineSettings& AppliedLine() const { return m_applied; }

public Q_SLOTS:
    // OK.
    void accept() override;

Q_SIGNALS:
    // Just before OK closes the port: whoever works on the line lets go of
    // it now.
    void Reopening();

private:
    void Preset(const PortChoices& choices);
    void FillPresentPorts();
    void ShowRate(int position);
    void ShowHandshakeNote();

    std::unique_ptr<Ui::CPortDlg> m_ui;
    CLink& m_link;
    LineSettings m_lineInForce;
    std::vector<PresentPort> m_present;
    LineSettings m_applied;
    QButtonGroup* m_portGroup = nullptr;
    QButtonGroup* m_handshakeGroup = nullptr;
    QButtonGroup* m_parityGroup = nullptr;
    QButtonGroup* m_dataBitsGroup = nullptr;
    QButtonGroup* m_stopBitsGroup = nullptr;
    std::optional<LinkOpenOutcome> m_outcome;
    int m_heightWithoutNote = 0; // the template's
};
