/*
 * Replaces the dialog's window flags and font; setWindowFlags hides a visible window, so call it
 * before showing.
 */
#include "widgets/dialogframe.h"

#include "widgets/dialogfont.h"

#include <QDialog>

void UseDialogFrame(QDialog& dialog)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    dialog.setFont(DialogFont());
}
