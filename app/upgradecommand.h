#pragma once

#include "dialogs/longoperation.h"
#include "upgrade/upgradeprocedure.h"

#include <QString>

#include <functional>
#include <memory>

class CLink;
class QWidget;

// The window's face of the firmware upgrade: the open-file dialog with its
// two filters, the "Upgrading" progress dialog as a long operation
// (CLongOperation, which its Cancel and a stop signal end; a close of the
// window waits for its end), the message boxes, and the status bar for what is worth
// telling along the way.
//
// The user-interface thread only.
class CUpgradeCommand : public UpgradeFace {
public:
    CUpgradeCommand(QWidget& window, QWidget& sheet, CLink& link, CLongOperations& operations,
                    std::function<void(const QString&)> outcome);
    ~CUpgradeCommand() override;
    CUpgradeCommand(const CUpgradeCommand&) = delete;
    CUpgradeCommand& operator=(const CUpgradeCommand&) = delete;

    // The whole upgrade, from the file choice to the last box; the status
    // bar then says how it ended.
    UpgradeReport Run();

    std::optional<std::string> ChooseFile() override;
    ProgressSink& BeginProgress(const std::string& message, int lower, int upper) override;
    void EndProgress() override;
    void ShowFileError(const std::string& text) override;
    void ShowNotResponding() override;
    void ShowUpgradeFailed() override;
    bool UpgradeWithoutBackup(const std::string& reason) override;
    void Tell(const std::string& text) override;

private:
    QWidget& m_window;
    QWidget& m_sheet;
    CLink& m_link;
    CLongOperations& m_operations;
    std::function<void(const QString&)> m_outcome;
    std::unique_ptr<CLongOperation> m_operation;
};
