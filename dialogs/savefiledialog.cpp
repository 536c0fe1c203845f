/*
 * Checks the chosen path for read-only at two points: accept() keeps the open dialog from closing,
 * and ChooseFile() checks again after exec() returns, for a dialog that closed without passing
 * through accept().
 */
#include "dialogs/savefiledialog.h"

#include "dialogs/chosenpath.h"
#include "platform/filesystem.h"
#include "widgets/messagebox.h"

CSaveFileDialog::CSaveFileDialog(QWidget* parent) : QFileDialog(parent)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
}

QString CSaveFileDialog::ReadOnlyText(const QString& path)
{
    return path + QStringLiteral("\nThis file is set to read-only.\n"
                                 "Try again with a different file name.");
}

bool CSaveFileDialog::RefusedAsReadOnly(const QString& path)
{
    if (!platform::IsReadOnlyFile(CorePath(path)))
        return false;
    ShowMessage(this, ReadOnlyText(ChosenPath(path)), QMessageBox::Warning);
    return true;
}

void CSaveFileDialog::accept()
{
    // Before the question whether to replace it: a read-only file cannot be.
    const QStringList chosen = selectedFiles();
    // An empty selection is left to the base class to handle.
    if (!chosen.isEmpty() && RefusedAsReadOnly(chosen.front()))
        return;
    QFileDialog::accept();
}

std::optional<QString> CSaveFileDialog::ChooseFile()
{
    for (;;) {
        if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = ChosenPath(selectedFiles().front());
        // A refusal has already shown its message, so the loop just runs the dialog again.
        if (!RefusedAsReadOnly(path))
            return path;
    }
}
