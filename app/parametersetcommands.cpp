/*
 * Runs the save, compare and restore commands from file dialog to final message. Compare and
 * restore share one path: choose a file, parse it, then read the controller, and an empty optional
 * from any of these steps ends the command, with the reason already reported unless the user just
 * closed the file dialog. Save opens its target first and commits only after a complete read.
 * Restore goes on to plan the writes, ask the user, write under a progress dialog, reload the
 * affected pages and report what was written and what still differs.
 */
#include "app/parametersetcommands.h"

#include "dialogs/chosenpath.h"
#include "dialogs/differencesdlg.h"
#include "dialogs/longoperation.h"
#include "dialogs/savefiledialog.h"
#include "link/link.h"
#include "model/messagetext.h"
#include "model/modeltable.h"
#include "model/parameterset.h"
#include "model/parametersetcompare.h"
#include "model/parametersetfile.h"
#include "model/parametersetrestore.h"
#include "model/replacingfile.h"
#include "pages/control.h"
#include "pages/propsheet.h"
#include "pages/throttle.h"
#include "widgets/messagebox.h"
#include "widgets/waitcursor.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

std::optional<QString> ChooseFileToRead(QWidget& parent, const QString& caption)
{
    QFileDialog dialog(&parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Parameter sets (*.json)"), QStringLiteral("All files (*)")});
    // Closing the dialog gives nothing, which the caller treats as a silent end without an outcome
    // or a box.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ChosenPath(dialog.selectedFiles().front());
}

QString NameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString Lines(const std::vector<std::string>& items)
{
    QStringList lines;
    for (const std::string& item : items)
        lines << QStringLiteral("  ") + QString::fromStdString(item);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

CParameterSetCommands::CParameterSetCommands(QWidget& window, CPropSheet& sheet, CLink& link,
                                             CLongOperations& operations,
                                             std::function<void(const QString&)> outcome)
    : m_outcome(std::move(outcome)), m_window(window), m_sheet(sheet), m_link(link),
      m_operations(operations)
{
}

std::optional<ParameterSet> CParameterSetCommands::ReadFile(const QString& path)
{
    const ParameterSetParse parse = ReadParameterSetFile(CorePath(path));
    if (parse.set)
        return parse.set;
    // One text serves both the outcome and the box, in the form "path: error".
    const QString text = QStringLiteral("%1: %2").arg(path, QString::fromStdString(parse.error));
    m_outcome(text);
    ShowMessage(&m_window, text, QMessageBox::Warning);
    return std::nullopt;
}

std::optional<ParameterSet> CParameterSetCommands::ReadController(bool withTable,
                                                                  const QString& cancelled)
{
    // The wait cursor and the operation are locals of the try block, so both are destroyed before
    // a handler runs. The box for a controller that does not answer therefore appears after the
    // operation has ended.
    try {
        CWaitCursor wait;
        CLongOperation operation(&m_window, &m_sheet, m_operations, m_link,
                                 QStringLiteral("Reading Parameters..."));
        return ReadParameterSet(m_link, withTable, &operation.Progress());
    } catch (const CCancelledException&) {
        // A cancel is the user's own doing, so it gets the caller's wording in the outcome and no
        // box.
        m_outcome(cancelled);
    } catch (const CZelException&) {
        m_outcome(QString::fromLatin1(kNotResponding));
        ShowNotResponding(&m_window);
    }
    return std::nullopt;
}

std::optional<CParameterSetCommands::FileAndController>
CParameterSetCommands::ChooseAndRead(const QString& caption, const QString& cancelled)
{
    const std::optional<QString> chosen = ChooseFileToRead(m_window, caption);
    if (!chosen)
        return std::nullopt;
    // The file is parsed before the link is used, so a bad file costs no wait for the controller.
    std::optional<ParameterSet> file = ReadFile(*chosen);
    if (!file)
        return std::nullopt;
    // Whether the file has a table decides whether the controller's table is read, so this must
    // come before the file is moved from below.
    std::optional<ParameterSet> controller = ReadController(file->table.has_value(), cancelled);
    if (!controller)
        return std::nullopt;
    return FileAndController{*chosen, std::move(*file), std::move(*controller)};
}

void CParameterSetCommands::OnSave()
{
    CSaveFileDialog dialog(&m_window);
    dialog.setNameFilters(
        {QStringLiteral("Parameter sets (*.json)"), QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("json"));
    const std::optional<QString> chosen = dialog.ChooseFile();
    if (!chosen)
        return;
    // The file can be had before the controller is read.
    ReplacingFile file;
    std::string reason;
    // A target that cannot be opened ends the command here, before the user has waited for a long
    // read.
    if (!file.Open(CorePath(*chosen), &reason)) {
        m_outcome(QString::fromStdString(reason));
        ShowMessage(&m_window, QString::fromStdString(reason), QMessageBox::Critical);
        return;
    }
    // A save always asks for the throttle table too, unlike compare and restore, which go by the
    // file.
    const std::optional<ParameterSet> set =
        ReadController(true, QStringLiteral("Saving parameters cancelled; nothing written"));
    if (!set)
        return;
    // The file gets its content only here, from a complete set; a failed or cancelled read has
    // returned above without a commit.
    if (!file.Commit(ParameterSetToJson(*set), &reason)) {
        m_outcome(QString::fromStdString(reason));
        ShowMessage(&m_window, QString::fromStdString(reason), QMessageBox::Critical);
        return;
    }
    m_outcome(QStringLiteral("Parameters saved to %1").arg(*chosen));
}

void CParameterSetCommands::OnCompare()
{
    const std::optional<FileAndController> sets =
        ChooseAndRead(QStringLiteral("Compare with File"), QStringLiteral("Compare cancelled"));
    if (!sets)
        return;
    const QString& chosen = sets->path;
    const ParameterSet& file = sets->file;
    const ParameterSet& controller = sets->controller;
    // The controller is the first argument and the file the second; the restore below compares in
    // the same order, so both dialogs show the sides alike.
    const std::vector<Difference> differences = CompareParameterSets(controller, file);
    QString note;
    if (!file.table)
        note = QStringLiteral("The file holds no throttle table; the tables were not compared.");
    // The outcome is set before the dialog opens, because exec returns only when the user closes
    // it.
    m_outcome(
        differences.empty()
            ? QStringLiteral("No differences from %1").arg(NameOf(chosen))
            : QStringLiteral("%1 differences from %2").arg(differences.size()).arg(NameOf(chosen)));
    CDifferencesDlg shown(differences, NameOf(chosen), CDifferencesDlg::Purpose::Look, note,
                          &m_window);
    shown.exec();
}

void CParameterSetCommands::OnRestore()
{
    const std::optional<FileAndController> sets = ChooseAndRead(
        QStringLiteral("Restore from File"), QStringLiteral("Restore cancelled; nothing written"));
    if (!sets)
        return;
    const QString& chosen = sets->path;
    const ParameterSet& file = sets->file;
    const ParameterSet& controller = sets->controller;

    // The first plan is made with the last argument false. It is made again with true only after
    // the user agrees to go on with a file from another model.
    RestorePlan plan = PlanRestore(controller, file, false);
    // The question is offered only when the codes differ and the controller's own code is below
    // kKnownModels. Otherwise a refusal is final.
    const bool otherModel =
        controller.modelCode != file.modelCode && controller.modelCode < kKnownModels;
    if (plan.Refused() && otherModel) {
        QMessageBox ask(QMessageBox::Question, QString::fromLatin1(kMessageCaption),
                        QString::fromStdString(plan.refusal) +
                            QStringLiteral(".\n\nRestore it all the same? Every value must fit "
                                           "this controller's model."),
                        QMessageBox::Yes | QMessageBox::No, &m_window);
        // No is the default button, so a stray Enter does not start a restore across models.
        ask.setDefaultButton(QMessageBox::No);
        if (ask.exec() != QMessageBox::Yes) {
            m_outcome(QStringLiteral("Restore not started"));
            return;
        }
        plan = PlanRestore(controller, file, true);
    }
    // Reached by a first plan refused for a reason the user cannot override, and by a second plan
    // that is refused even after a Yes.
    if (plan.Refused()) {
        const QString text = QString::fromStdString(plan.refusal);
        m_outcome(QStringLiteral("Restore refused: %1").arg(text));
        ShowMessage(&m_window, QStringLiteral("Nothing is written:\n%1").arg(text),
                    QMessageBox::Warning);
        return;
    }

    // The user is shown the full comparison, while the writes come from the plan. The two can
    // differ, since skipped items are not written, and the notes explain why.
    const std::vector<Difference> differences = CompareParameterSets(controller, file);
    QStringList notes;
    if (!plan.skipped.empty())
        notes << QStringLiteral("Left as they are (this controller does not let them change): %1")
                     .arg(QString::fromStdString([&] {
                         // Puts the separator before every item but the first: "a" and "b" become
                         // "a, b".
                         std::string joined;
                         for (const std::string& s : plan.skipped)
                             joined += (joined.empty() ? "" : ", ") + s;
                         return joined;
                     }()));
    if (!file.table)
        notes << QStringLiteral("The file holds no throttle table; the table is left as it is.");
    CDifferencesDlg confirm(differences, NameOf(chosen), CDifferencesDlg::Purpose::ConfirmRestore,
                            notes.join(QLatin1Char('\n')), &m_window);
    // The dialog is shown even for an empty plan, so the user still sees the differences and
    // notes. An empty plan then ends here whichever button was pressed.
    if (confirm.exec() != QDialog::Accepted || plan.Empty()) {
        m_outcome(plan.Empty() ? QStringLiteral("Nothing to restore from %1").arg(NameOf(chosen))
                               : QStringLiteral("Restore not started"));
        return;
    }

    // Declared outside the block because the report is needed after the operation has ended; the
    // block's end destroys the operation and the wait cursor before pages reload or boxes open.
    RestoreReport report;
    {
        CWaitCursor wait;
        CLongOperation operation(&m_window, &m_sheet, m_operations, m_link,
                                 QStringLiteral("Restoring Parameters..."));
        report = Restore(m_link, controller, plan, file, &operation.Progress());
    }
    // The pages show what the controller now holds (a controller that has
    // stopped answering would only be asked in vain).
    if (report.outcome != RestoreOutcome::NotResponding) {
        // A cancelled restore reloads too, since some values may have been written before the
        // cancel.
        m_sheet.ControlPage().Reload();
        // The throttle page depends on the table and on the sensor type, so it is read again only
        // when the plan held one of these. The plan is asked, not the report, so a planned write
        // that was not reached also counts.
        const bool throttleTouched =
            plan.writeTable ||
            std::any_of(plan.writes.begin(), plan.writes.end(),
                        [](const PlannedWrite& write) { return write.what == kSensorTypeLabel; });
        if (throttleTouched)
            m_sheet.ThrottlePage().Reload();
    }

    // Done alone is not success: the controller must also show no remaining difference. Done with
    // a difference left falls through to the last of the three texts below.
    if (report.outcome == RestoreOutcome::Done && report.remaining.empty()) {
        // With three items written the outcome starts "Restored from set.json: 3", followed by the
        // shared ending.
        m_outcome(
            QStringLiteral("Restored from %1: %2").arg(NameOf(chosen)).arg(report.written.size()) +
            QString::fromLatin1(kWrittenAndVerified));
        return;
    }
    QString text;
    if (report.outcome == RestoreOutcome::NotResponding)
        text = QString::fromLatin1(kNotResponding) + QStringLiteral(" during the restore.");
    else if (report.outcome == RestoreOutcome::Cancelled)
        text = QStringLiteral("The restore was cancelled.");
    else
        text = QStringLiteral("The restore ended, but the controller still differs from the file.");
    // Each list gets its heading only when it has entries, so the box has no empty sections.
    if (!report.written.empty())
        text += QStringLiteral("\n\nWritten and verified:\n") + Lines(report.written);
    if (!report.notWritten.empty())
        text += QStringLiteral("\n\nNot written:\n") + Lines(report.notWritten);
    std::vector<std::string> remaining;
    // Each line reads "what: controller value (file value)", for example "Limit: 40 (file 50)".
    for (const Difference& d : report.remaining)
        remaining.push_back(d.what + ": " + d.controller + " (file " + d.file + ")");
    if (!remaining.empty())
        text += QStringLiteral("\n\nStill different:\n") + Lines(remaining);
    m_outcome(report.outcome == RestoreOutcome::NotResponding
                  ? QString::fromLatin1(kNotResponding)
                  : QStringLiteral("Restore incomplete"));
    ShowMessage(&m_window, text, QMessageBox::Warning);
}
