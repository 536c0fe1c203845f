#include "dialogs/aboutdlg.h"

#include "dialogs/dialoghelp.h"
#include "dialogs/fileversion.h"
#include "dialogs/versionrecord.h"
#include "resources/resources.h"
#include "ui_about.h"
#include "widgets/appicon.h"
#include "widgets/dialogframe.h"

#include <string>

namespace {

const QString kStringTable = QStringLiteral("\\StringFileInfo\\040904B0\\");

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CAboutDlg(CVersionRecord::ProgramRecord(), parent) {}

CAboutDlg::CAboutDlg(const QString& versionRecordPath, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::AboutDlg>())
{
    LoadResources();
    m_ui->setupUi(this);
    UseDialogFrame(*this);
    m_ui->iconLabel->setPixmap(AppIcon().pixmap(m_ui->iconLabel->size()));
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    OnInitDialog(versionRecordPath);
    ApplyAboutHelp(*this);
}

CAboutDlg::~CAboutDlg() = default;

QString CAboutDlg::VersionLine() const
{
    return m_ui->versionLabel->text();
}

QString CAboutDlg::LegalLine() const
{
    return m_ui->legalLabel->text();
}

void CAboutDlg::OnInitDialog(const QString& versionRecordPath)
{
    CVersionRecord record;
    if (!record.Load(versionRecordPath))
        return;
    const std::optional<QString> fileVersion =
        record.Query(kStringTable + QStringLiteral("FileVersion"));
    if (!fileVersion)
        return;
    std::string version;
    std::string build;
    if (SplitFileVersion(fileVersion->toStdString(), version, build))
        m_ui->versionLabel->setText(
            QStringLiteral("Korvane Motor Control Monitor v%1 (build %2)")
                .arg(QString::fromStdString(version), QString::fromStdString(build)));
    if (const std::optional<QString> legal =
            record.Query(kStringTable + QStringLiteral("LegalCopyright")))
        m_ui->legalLabel->setText(*legal);
}
