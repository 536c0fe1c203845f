/*
 * Answers the upgrade procedure's calls with dialogs, message boxes and status texts. Run hands
 * this object to RunUpgrade and reports the final text once that returns. The shared state is
 * m_operation: set from BeginProgress to EndProgress, it tells UpgradeWithoutBackup whether a stop
 * has come and which window to ask over.
 */
#include "app/upgradecommand.h"

#include "dialogs/chosenpath.h"
#include "model/messagetext.h"
#include "widgets/messagebox.h"

#include <QFileDialog>
#include <QWidget>

CUpgradeCommand::CUpgradeCommand(QWidget& window, QWidget& sheet, CLink& link,
                                 CLongOperations& operations,
                                 std::function<void(const QString&)> outcome)
    : m_window(window), m_sheet(sheet), m_link(link), m_operations(operations),
      m_outcome(std::move(outcome))
{
}

CUpgradeCommand::~CUpgradeCommand()
{
    // Ends an operation still open, as when an exception leaves RunUpgrade; with none open the
    // reset does nothing.
    EndProgress();
}

UpgradeReport CUpgradeCommand::Run()
{
    const UpgradeReport report = RunUpgrade(m_link, *this);
    m_outcome(QString::fromStdString(UpgradeEndText(report)));
    return report;
}

std::optional<std::string> CUpgradeCommand::ChooseFile()
{
    QFileDialog dialog(&m_window);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Hex Files (*.hex)"), QStringLiteral("All Files (*.*)")});
    dialog.selectNameFilter(QStringLiteral("Hex Files (*.hex)"));
    // An accepted dialog without a file counts as a cancel, so front() below never meets an empty
    // list.
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    m_window.repaint();
    if (!chosen)
        return std::nullopt;
    return CorePath(ChosenPath(dialog.selectedFiles().front()));
}

ProgressSink& CUpgradeCommand::BeginProgress(const std::string& message, int lower, int upper)
{
    // The new operation is built before the assignment destroys an earlier one, so EndProgress
    // must come between two BeginProgress calls or both exist at once.
    m_operation = std::make_unique<CLongOperation>(&m_window, &m_sheet, m_operations, m_link,
                                                   QString::fromStdString(message), lower, upper);
    return m_operation->Progress();
}

void CUpgradeCommand::EndProgress()
{
    m_operation.reset();
}

void CUpgradeCommand::ShowFileError(const std::string& text)
{
    m_outcome(QString::fromStdString(text));
    ShowMessage(&m_window, QString::fromStdString(text), QMessageBox::Critical);
}

// The call below needs its leading "::"; without it the name would find this member, which takes
// no argument, instead of the free function.
void CUpgradeCommand::ShowNotResponding()
{
    m_outcome(QString::fromLatin1(kNotResponding));
    ::ShowNotResponding(&m_window);
}

void CUpgradeCommand::ShowUpgradeFailed()
{
    m_outcome(QString::fromLatin1(kUpgradeFailed));
    ShowMessage(&m_window, QString::fromLatin1(kUpgradeFailed), QMessageBox::Warning);
}

bool CUpgradeCommand::UpgradeWithoutBackup(const std::string& reason)
{
    // A stop has come: nobody is asked, and nothing is written.
    if (m_operation && m_operation->Progress().IsCancelled())
        return false;
    // Asked over the progress dialog, which holds the window's input.
    QWidget* parent = m_operation ? static_cast<QWidget*>(&m_operation->Dialog()) : &m_window;
    return AskYesNo(parent, QStringLiteral("The controller's parameters could not be saved (%1). "
                                           "Upgrade without saving them?")
                                .arg(QString::fromStdString(reason)));
}

void CUpgradeCommand::Tell(const std::string& text)
{
    m_outcome(QString::fromStdString(text));
}
