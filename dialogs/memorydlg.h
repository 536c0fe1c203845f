#pragma once

#include "presenters/memoryviewer.h"

#include <QDialog>

#include <array>
#include <memory>

class CLink;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class CMemoryDlg;
}

// Identifiers of the memory viewer's controls, as its template
// (resources/memory.ui) gives them.
namespace memorydlg {
// In the order of the mode values: the button of mode m is 1000 + m.
inline constexpr std::array<int, 5> kModeButtons = {1000, 1001, 1002, 1003, 1004};
// The four byte fields and their labels, first to fourth.
inline constexpr std::array<int, kViewerFields> kFields = {1010, 1011, 1012, 1013};
inline constexpr std::array<int, kViewerFields> kFieldLabels = {1020, 1021, 1022, 1023};
inline constexpr int kReadWrite = 1030; // "&Read" or "&Write", the default button
inline constexpr int kReset = 1031;
inline constexpr int kExit = 1032;
inline constexpr int kStatusLine = 1040;
} // namespace memorydlg

// "Memory Viewer": reads one FLASH word, one EEPROM byte or three RAM bytes
// by address, and writes one FLASH word or one EEPROM byte, straight
// through the link's memory operations. The five mode buttons switch the
// mode, and with it which fields take input, their labels, the first
// button's text and which fields start again at 0x00. Every field is
// parsed before a read or write, also those the mode disables, and a field
// that does not hold a byte stops it before anything is sent. Leaving the
// first or second field for another control checks it at once. The
// outcome goes to the status line; a controller that does not answer
// leaves fields and status line as they were.
//
// Created for one command and shown modally with exec(). The
// user-interface thread only.
class CMemoryDlg : public QDialog {
    Q_OBJECT
public:
    CMemoryDlg(ViewerMode mode, CLink& link, QWidget* parent = nullptr);
    ~CMemoryDlg() override;
    CMemoryDlg(const CMemoryDlg&) = delete;
    CMemoryDlg& operator=(const CMemoryDlg&) = delete;

    ViewerMode Mode() const { return m_mode; }
    QString StatusText() const;

    // "&Read" / "&Write": the mode's read or write with the bytes of all
    // four fields.
    void OnReadWrite();
    // "Re&set": resets the controller; the outcome is not shown.
    void OnReset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnModeClicked(int mode);
    void ApplyLayout();
    // Parses the field's text into its byte. On success the field shows
    // the byte as "0x%02X" if reformat is set; on failure the user is told
    // and the text stays as typed.
    bool ParseByteField(std::size_t field, bool reformat);
    void ShowByte(std::size_t field, uint8_t value);
    void OnFocusChanged(QWidget* old, QWidget* now);

    std::unique_ptr<Ui::CMemoryDlg> m_ui;
    CLink& m_link;
    ViewerMode m_mode;
    std::array<QLineEdit*, kViewerFields> m_fields{};
    std::array<QLabel*, kViewerFields> m_labels{};
    ViewerBytes m_bytes{}; // the byte last parsed from each field
    QButtonGroup* m_modeGroup = nullptr;
    QPushButton* m_readWrite = nullptr;
    QLabel* m_status = nullptr;

    // Set while a field that was left is checked (its message, the focus
    // going back): the focus moves that this causes are not the user
    // leaving a field.
    bool m_checkingField = false;
    // Why the first or second field last lost the focus.
    Qt::FocusReason m_leaveReason = Qt::OtherFocusReason;
    // A mouse press that took the focus from a field that did not parse is
    // still on its way to the control pressed: it is dropped, as the
    // message box took the click.
    bool m_dropPress = false;
};
