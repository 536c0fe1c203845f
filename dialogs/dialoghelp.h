#pragma once

class QWidget;

// Help, keyboard order and screen-reader names of the dialogs and the
// Monitor Plot window: each calls its function once, when its controls are
// built (the port dialog after it has preset its choices).
void ApplyAboutHelp(QWidget& dialog);
void ApplyPortDlgHelp(QWidget& dialog);
void ApplyProgramDlgHelp(QWidget& dialog);
void ApplyMonitorPlotHelp(QWidget& window);
void ApplyUpgradeDlgHelp(QWidget& dialog);
void ApplyMemoryDlgHelp(QWidget& dialog);
