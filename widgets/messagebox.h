#pragma once

#include "model/messagetext.h"

#include <QMessageBox>
#include <QString>

class QWidget;

// Every message box of the tool carries this caption.
inline constexpr char kMessageCaption[] = "Korvane Motor Control Monitor";

// A modal box with the tool's caption, the text, the icon and an OK button;
// returns when the user has closed it.
void ShowMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon);

// A question with the tool's caption and Yes and No, No the default (Enter
// and Escape answer No); true when the user chose Yes.
bool AskYesNo(QWidget* parent, const QString& text);

// The not-responding box, with the exclamation icon that the original
// toolkit gives a box with only an OK button.
void ShowNotResponding(QWidget* parent);
