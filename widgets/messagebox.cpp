/*
 * Builds the modal message boxes on the stack and runs them to completion, under one shared
 * caption.
 */
#include "widgets/messagebox.h"

void ShowMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QString::fromLatin1(kMessageCaption), text, QMessageBox::Ok, parent);
    box.exec();
}

bool AskYesNo(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kMessageCaption), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    // Closing the box counts as its escape button, No, so only an explicit Yes returns true.
    return box.exec() == QMessageBox::Yes;
}

void ShowNotResponding(QWidget* parent)
{
    ShowMessage(parent, QString::fromLatin1(kNotResponding), QMessageBox::Warning);
}
