#include "dialogs/memorydlg.h"

#include "dialogs/dialoghelp.h"
#include "link/link.h"
#include "link/zelexception.h"
#include "ui_memory.h"
#include "widgets/controlid.h"
#include "widgets/dialogframe.h"
#include "widgets/messagebox.h"
#include "widgets/waitcursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <optional>

CMemoryDlg::CMemoryDlg(ViewerMode mode, CLink& link, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CMemoryDlg>()), m_link(link), m_mode(mode)
{
    m_ui->setupUi(this);
    UseDialogFrame(*this);
    setWindowTitle(QString::fromLatin1(kViewerTitle));

    for (std::size_t i = 0; i < kViewerFields; ++i) {
        m_fields[i] = TemplateControl<QLineEdit>(*this, memorydlg::kFields[i]);
        m_labels[i] = TemplateControl<QLabel>(*this, memorydlg::kFieldLabels[i]);
        m_fields[i]->setText(QString::fromLatin1(kZeroByteText));
    }
    m_labels[kAddressLowField]->setText(QString::fromLatin1(kAddressLowLabel));
    m_readWrite = TemplateControl<QPushButton>(*this, memorydlg::kReadWrite);
    m_status = TemplateControl<QLabel>(*this, memorydlg::kStatusLine);
    m_status->clear();

    m_modeGroup = new QButtonGroup(this);
    for (ViewerMode each : kViewerModes) {
        const auto index = static_cast<std::size_t>(each);
        auto* button = TemplateControl<QRadioButton>(*this, memorydlg::kModeButtons[index]);
        button->setText(QString::fromLatin1(ModeCaption(each)));
        m_modeGroup->addButton(button, static_cast<int>(each));
    }
    // Every click applies the mode's layout, also a click on the mode
    // already chosen.
    connect(m_modeGroup, &QButtonGroup::idClicked, this, &CMemoryDlg::OnModeClicked);
    connect(m_readWrite, &QPushButton::clicked, this, &CMemoryDlg::OnReadWrite);
    connect(TemplateControl<QPushButton>(*this, memorydlg::kReset), &QPushButton::clicked, this,
            &CMemoryDlg::OnReset);
    connect(TemplateControl<QPushButton>(*this, memorydlg::kExit), &QPushButton::clicked, this,
            &QDialog::accept);
    m_readWrite->setDefault(true);
    ApplyMemoryDlgHelp(*this);

    // Every control: the first two fields tell why they lost the focus, and
    // a press to be dropped may land on any of them.
    const auto children = findChildren<QWidget*>();
    for (QWidget* child : children)
        child->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &CMemoryDlg::OnFocusChanged);

    ApplyLayout();
    // The address is what is typed first, whatever the mode.
    m_fields[kAddressLowField]->setFocus(Qt::OtherFocusReason);
}

CMemoryDlg::~CMemoryDlg()
{
    // The controls go with the dialog's base, and the focus moves as they
    // do: nothing of that must reach this part of the dialog any more.
    disconnect(qApp, &QApplication::focusChanged, this, &CMemoryDlg::OnFocusChanged);
    const auto children = findChildren<QWidget*>();
    for (QWidget* child : children)
        child->removeEventFilter(this);
}

QString CMemoryDlg::StatusText() const
{
    return m_status->text();
}

void CMemoryDlg::OnModeClicked(int mode)
{
    m_mode = static_cast<ViewerMode>(mode);
    ApplyLayout();
}

void CMemoryDlg::ApplyLayout()
{
    const ViewerLayout& layout = LayoutOf(m_mode);
    m_modeGroup->button(static_cast<int>(m_mode))->setChecked(true);
    // Texts before enabling: a field that loses the focus by being disabled
    // is checked as one that was left, and by then it holds its reset text.
    for (std::size_t i = 0; i < kViewerFields; ++i)
        if (layout.reset[i])
            m_fields[i]->setText(QString::fromLatin1(kZeroByteText));
    for (std::size_t i = 0; i < kViewerFields; ++i)
        m_fields[i]->setEnabled(layout.enabled[i]);
    for (std::size_t i = 1; i < kViewerFields; ++i)
        m_labels[i]->setText(QString::fromLatin1(layout.labels[i - 1]));
    m_readWrite->setText(QString::fromLatin1(layout.button));
}

bool CMemoryDlg::ParseByteField(std::size_t field, bool reformat)
{
    const std::optional<uint8_t> value = ParseByteText(m_fields[field]->text().toStdString());
    if (!value) {
        ShowMessage(this, QString::fromLatin1(kInvalidNumber), QMessageBox::Warning);
        return false;
    }
    m_bytes[field] = *value;
    if (reformat)
        ShowByte(field, *value);
    return true;
}

void CMemoryDlg::ShowByte(std::size_t field, uint8_t value)
{
    m_fields[field]->setText(QString::fromStdString(ByteFieldText(value)));
}

void CMemoryDlg::OnReadWrite()
{
    // Every field, the disabled ones too; what they show stays as typed.
    for (std::size_t i = 0; i < kViewerFields; ++i)
        if (!ParseByteField(i, false))
            return;

    CWaitCursor wait;
    ViewerOutcome outcome;
    try {
        outcome = RunViewerOperation(m_link, m_mode, m_bytes);
    } catch (const CZelException&) {
        wait.Release();
        ShowNotResponding(this);
        return;
    }
    for (std::size_t i = 0; i < kViewerFields; ++i)
        if (outcome.fields[i])
            ShowByte(i, *outcome.fields[i]);
    m_status->setText(QString::fromStdString(outcome.status));
}

void CMemoryDlg::OnReset()
{
    CWaitCursor wait;
    try {
        m_link.ResetController();
    } catch (const CZelException&) {
        wait.Release();
        ShowNotResponding(this);
    }
}

void CMemoryDlg::OnFocusChanged(QWidget* old, QWidget* now)
{
    // Only a move to another control of the viewer leaves a field: the
    // focus also goes when another window becomes active, the message box
    // of a check included, and comes back with it.
    if (m_checkingField || now == nullptr || !isAncestorOf(now))
        return;
    std::size_t field = 0;
    if (old == m_fields[kAddressLowField])
        field = kAddressLowField;
    else if (old == m_fields[kAddressHighField])
        field = kAddressHighField;
    else
        return;

    m_checkingField = true;
    if (!ParseByteField(field, true)) {
        m_fields[field]->setFocus(Qt::OtherFocusReason);
        if (m_leaveReason == Qt::MouseFocusReason) {
            m_dropPress = true;
            // Should no press follow (a wheel moved the focus), no later
            // press may be dropped for this one.
            QTimer::singleShot(0, this, [this] { m_dropPress = false; });
        }
    }
    m_checkingField = false;
}

bool CMemoryDlg::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusOut:
        if (watched == m_fields[kAddressLowField] || watched == m_fields[kAddressHighField])
            m_leaveReason = static_cast<QFocusEvent*>(event)->reason();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_dropPress) {
            m_dropPress = false;
            return true;
        }
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}
