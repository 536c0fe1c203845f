/*
 * Shows the log's and the link's current settings in digit-only fields and, on OK, writes them
 * back to the same two objects. The constructor and accept() walk the fields by index, so
 * kFieldIds, the texts from ProgramFieldTexts and those handed to ReadProgramFields must share
 * ProgramField's order. The link and the log are held by reference and must outlive the dialog.
 */
#include "dialogs/programdlg.h"

#include "dialogs/dialoghelp.h"
#include "link/link.h"
#include "log/log.h"
#include "ui_programdlg.h"
#include "widgets/controlid.h"
#include "widgets/dialogframe.h"
#include "widgets/digitsonly.h"
#include "widgets/messagebox.h"

#include <QLineEdit>
#include <QPushButton>

CProgramDlg::CProgramDlg(CLink& link, CLog& log, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CProgramDlg>()), m_link(link), m_log(log)
{
    m_ui->setupUi(this);
    UseDialogFrame(*this);
    connect(m_ui->okButton, &QPushButton::clicked, this, &CProgramDlg::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    ProgramSettings current;
    current.logLevel = m_log.GetLevel();
    current.writeDelay = m_link.GetWriteDelay();
    current.numRetries = m_link.GetRetries();
    current.retryDelay = m_link.GetRetryDelay();
    current.resetDelay = m_link.GetResetDelay();
    const auto texts = ProgramFieldTexts(current);
    for (std::size_t i = 0; i < kProgramFieldCount; ++i) {
        // The lookup by identifier needs the controls that setupUi created.
        m_fields[i] = TemplateControl<QLineEdit>(*this, kFieldIds[i]);
        m_fields[i]->setText(QString::fromStdString(texts[i]));
        AcceptDigitsOnly(*m_fields[i]);
    }
    ApplyProgramDlgHelp(*this);
}

CProgramDlg::~CProgramDlg() = default;

QLineEdit& CProgramDlg::Field(ProgramField field) const
{
    return *m_fields[static_cast<std::size_t>(field)];
}

void CProgramDlg::accept()
{
    std::array<std::string, kProgramFieldCount> texts;
    for (std::size_t i = 0; i < kProgramFieldCount; ++i)
        texts[i] = m_fields[i]->text().toStdString();
    // All texts are read before a setter runs, so one refused field leaves the link and the log
    // wholly unchanged.
    const ProgramFieldsReading reading = ReadProgramFields(texts);
    if (reading.refusal) {
        ShowMessage(this, QString::fromStdString(reading.refusal->message), QMessageBox::Warning);
        QLineEdit& field = Field(reading.refusal->field);
        field.setFocus(Qt::OtherFocusReason);
        field.selectAll();
        return;
    }
    // Dereferencing relies on ReadProgramFields supplying values whenever it reports no refusal.
    const ProgramSettings& values = *reading.values;
    m_link.SetRetries(values.numRetries);
    m_link.SetRetryDelay(values.retryDelay);
    m_link.SetWriteDelay(values.writeDelay);
    m_link.SetResetDelay(values.resetDelay);
    m_log.SetLevel(values.logLevel);
    QDialog::accept();
}
