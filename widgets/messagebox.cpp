#include "widgets/messagebox.h"

void ShowMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QString::fromLatin1(kMessageCaption), text, QMessageBox::Ok, parent);
    box.exec();
}

void ShowNotResponding(QWidget* parent)
{
    ShowMessage(parent, QString::fromLatin1(kNotResponding), QMessageBox::Warning);
}
