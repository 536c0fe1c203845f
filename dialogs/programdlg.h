#pragma once

#include "presenters/programsettings.h"

#include <QDialog>

#include <array>
#include <memory>

class CLink;
class CLog;
class QLineEdit;

namespace Ui {
class CProgramDlg;
}

// "Program Settings": the log's level and the link's write delay, retries,
// retry delay and reset delay, shown as they are in force. OK checks the
// fields (see ReadProgramFields); a refused field gets its message, the
// focus and its text selected, and the dialog stays. Otherwise the values
// take effect at once: each transaction from its next start, the log from
// its next line. Nothing is stored here; the window saves them at closing.
class CProgramDlg : public QDialog {
    Q_OBJECT
public:
    // The fields' identifiers, indexed by ProgramField.
    static constexpr std::array<int, kProgramFieldCount> kFieldIds = {1060, 1061, 1062, 1063, 1064};
    static constexpr int kOkId = 1;
    static constexpr int kCancelId = 2;

    CProgramDlg(CLink& link, CLog& log, QWidget* parent = nullptr);
    ~CProgramDlg() override;

    QLineEdit& Field(ProgramField field) const;

public Q_SLOTS:
    // OK.
    void accept() override;

private:
    std::unique_ptr<Ui::CProgramDlg> m_ui;
    CLink& m_link;
    CLog& m_log;
    std::array<QLineEdit*, kProgramFieldCount> m_fields{};
};
