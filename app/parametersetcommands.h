#pragma once

#include "model/parameterset.h"

#include <QString>

#include <functional>
#include <optional>

class CLink;
class CLongOperations;
class CPropSheet;
class QWidget;

// The "&Parameters" menu's commands: save the controller's settings to a
// parameter-set file, compare the controller with a file, and restore a
// file onto the controller. Reading the controller and writing it run as a
// long operation (CLongOperation), which its progress dialog's Cancel and a
// stop signal end (a close of the window waits for its end); a restore shows
// the differences and asks first, writes only what differs, and has the
// pages read the controller again afterwards. How each ended goes to the
// outcome function (the status bar) and, where the user must know, to a box.
class CParameterSetCommands {
public:
    CParameterSetCommands(QWidget& window, CPropSheet& sheet, CLink& link,
                          CLongOperations& operations, std::function<void(const QString&)> outcome);

    void OnSave();
    void OnCompare();
    void OnRestore();

private:
    struct FileAndController {
        QString path;
        ParameterSet file;
        ParameterSet controller;
    };
    // The file chosen and checked, then the controller read (its table only
    // when the file holds one); nothing once the user was told why not.
    std::optional<FileAndController> ChooseAndRead(const QString& caption,
                                                   const QString& cancelled);
    // The file's set, or nothing after a box naming what is wrong with it.
    std::optional<ParameterSet> ReadFile(const QString& path);
    // The controller's set under the progress dialog, or nothing after the
    // outcome (and a box when the controller did not answer).
    std::optional<ParameterSet> ReadController(bool withTable, const QString& cancelled);

    std::function<void(const QString&)> m_outcome;
    QWidget& m_window;
    CPropSheet& m_sheet;
    CLink& m_link;
    CLongOperations& m_operations;
};
