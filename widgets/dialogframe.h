#pragma once

class QDialog;

// Gives a dialog the frame and face of the tool's dialogs: a caption with a
// close box only (nothing to minimise, maximise or ask help of) and the
// dialogs' font.
void UseDialogFrame(QDialog& dialog);
