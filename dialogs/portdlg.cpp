#include "dialogs/portdlg.h"

#include "dialogs/dialoghelp.h"
#include "link/link.h"
#include "link/serialport.h"
#include "platform/filesystem.h"
#include "presenters/portopenmessage.h"
#include "ui_portdlg.h"
#include "widgets/controlid.h"
#include "widgets/dialogframe.h"
#include "widgets/messagebox.h"
#include "widgets/waitcursor.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

// The slider's ticks and its page step, in positions.
constexpr int kTickInterval = 2;
constexpr int kPageStep = 3;
// Between the dialog's edge and its controls.
constexpr int kMargin = 10;

template <std::size_t N> QButtonGroup* GroupOf(QDialog& dialog, const std::array<int, N>& ids)
{
    auto* group = new QButtonGroup(&dialog);
    for (std::size_t i = 0; i < N; ++i)
        group->addButton(TemplateControl<QRadioButton>(dialog, ids[i]), static_cast<int>(i));
    return group;
}

// Checks the button of the choice, or none at all.
void Check(QButtonGroup& group, std::optional<int> choice)
{
    if (choice) {
        if (QAbstractButton* button = group.button(*choice))
            button->setChecked(true);
        return;
    }
    group.setExclusive(false);
    for (QAbstractButton* button : group.buttons())
        button->setChecked(false);
    group.setExclusive(true);
}

std::optional<int> Checked(const QButtonGroup& group)
{
    const int id = group.checkedId();
    return id < 0 ? std::nullopt : std::optional<int>(id);
}

} // namespace

CPortDlg::CPortDlg(CLink& link, const LineSettings& lineInForce, std::vector<PresentPort> present,
                   QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CPortDlg>()), m_link(link),
      m_lineInForce(lineInForce), m_present(std::move(present)), m_applied(lineInForce)
{
    m_ui->setupUi(this);
    UseDialogFrame(*this);
    connect(m_ui->okButton, &QPushButton::clicked, this, &CPortDlg::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    m_ui->baudSlider->setRange(0, static_cast<int>(kBaudRateTable.size()) - 1);
    m_ui->baudSlider->setTickInterval(kTickInterval);
    m_ui->baudSlider->setPageStep(kPageStep);
    // Whatever moved it, the label shows the rate of where it is.
    connect(m_ui->baudSlider, &QSlider::valueChanged, this, &CPortDlg::ShowRate);
    connect(m_ui->baudSlider, &QSlider::sliderMoved, this, &CPortDlg::ShowRate);

    m_portGroup = GroupOf(*this, kPortIds);
    m_handshakeGroup = GroupOf(*this, kHandshakeIds);
    m_parityGroup = GroupOf(*this, kParityIds);
    m_dataBitsGroup = GroupOf(*this, kDataBitsIds);
    m_stopBitsGroup = GroupOf(*this, kStopBitsIds);
    FillPresentPorts();
    m_heightWithoutNote = height();
    m_ui->handshakeNote->setText(QString::fromLatin1(kXonXoffNote));
    connect(m_handshakeGroup, &QButtonGroup::idToggled, this, &CPortDlg::ShowHandshakeNote);
    Preset(ChoicesFor(m_link.PortName(), m_lineInForce));
    ApplyPortDlgHelp(*this);
}

CPortDlg::~CPortDlg() = default;

void CPortDlg::FillPresentPorts()
{
    QComboBox& names = *m_ui->otherPortName;
    for (const PresentPort& port : m_present)
        names.addItem(QString::fromStdString(PortSummary(port)), QString::fromStdString(port.path));
    // The list shows the whole of each line; the field keeps its width.
    names.view()->setMinimumWidth(names.view()->sizeHintForColumn(0) + 8);
    names.setCurrentIndex(-1);
    // Choosing a device from the list puts its path in the field; choosing
    // or typing there means the fifth button.
    connect(&names, &QComboBox::activated, this, [this](int index) {
        m_ui->otherPortName->setEditText(m_ui->otherPortName->itemData(index).toString());
        m_ui->otherPort->setChecked(true);
    });
    connect(names.lineEdit(), &QLineEdit::textEdited, this,
            [this] { m_ui->otherPort->setChecked(true); });
}

void CPortDlg::Preset(const PortChoices& c)
{
    Check(*m_portGroup, c.port);
    m_ui->otherPortName->setEditText(QString::fromStdString(c.otherName));
    Check(*m_handshakeGroup, c.handshake);
    Check(*m_parityGroup, c.parity);
    Check(*m_dataBitsGroup, c.dataBits);
    Check(*m_stopBitsGroup, c.stopBits);
    m_ui->baudSlider->setValue(c.baudPosition);
    ShowRate(m_ui->baudSlider->value());
}

void CPortDlg::ShowRate(int position)
{
    if (position < 0 || position >= static_cast<int>(kBaudRateTable.size()))
        return;
    m_ui->baudLabel->setText(QString::number(kBaudRateTable[static_cast<std::size_t>(position)]));
}

void CPortDlg::ShowHandshakeNote()
{
    const bool shown = TakesXonXoff(Checked(*m_handshakeGroup).value_or(0));
    if (shown == m_ui->handshakeNote->isVisibleTo(this))
        return;
    m_ui->handshakeNote->setVisible(shown);
    // The note has a line of its own under the buttons, the dialog's
    // margin below it.
    const QRect note = m_ui->handshakeNote->geometry();
    setFixedSize(width(), shown ? note.y() + note.height() + kMargin : m_heightWithoutNote);
}

PortChoices CPortDlg::Choices() const
{
    PortChoices c;
    c.port = Checked(*m_portGroup).value_or(PortChoices::kNamedPorts);
    c.otherName = m_ui->otherPortName->currentText().toStdString();
    c.handshake = Checked(*m_handshakeGroup).value_or(0);
    c.baudPosition = m_ui->baudSlider->value();
    c.parity = Checked(*m_parityGroup);
    c.dataBits = Checked(*m_dataBitsGroup).value_or(3);
    c.stopBits = Checked(*m_stopBitsGroup);
    return c;
}

void CPortDlg::accept()
{
    const PortChoices choices = Choices();
    const std::string name = PortNameOf(choices);
    const LineSettings line = LineFrom(choices, m_lineInForce);
    Q_EMIT Reopening();
    {
        CWaitCursor wait;
        m_outcome = m_link.Open(name, line);
    }
    // A line that did not open keeps the chosen settings for its next
    // opening, as the stored ones are kept when the port is missing at
    // start-up; one that refused them runs at what it took.
    m_applied = line;
    if (m_outcome->Opened() && m_outcome->settingsRefused)
        m_link.Port().GetLineSettings(m_applied);
    // Only a device the user may not open has a group to name; a network
    // port's URL is never looked up as a path.
    const std::string group = m_outcome->error == PortOpenError::NoPermission
                                  ? platform::OwningGroupName(DevicePathFor(name))
                                  : std::string();
    const std::string message = PortOpenFailureMessage(name, *m_outcome, group);
    if (!message.empty())
        ShowMessage(this, QString::fromStdString(message), QMessageBox::Warning);
    QDialog::accept();
}
