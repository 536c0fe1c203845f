#pragma once

#include "model/modelinfo.h"
#include "model/parametertable.h"
#include "model/switchbyte.h"
#include "pages/page.h"
#include "widgets/trackbar.h"

#include <array>
#include <cstdint>
#include <memory>

struct ControlPanelSnapshot;
class CLink;
class QCheckBox;
class QLabel;
class QPushButton;

namespace Ui {
class CControl;
}

// Identifiers of the Control Panel's controls, as its template
// (resources/control.ui) gives them in each control's "controlId" property.
namespace controlpanel {
inline constexpr int kMaxOutputCurrentSlider = 1035;
inline constexpr int kMaxOutputCurrentValue = 1036;
inline constexpr int kUnderVoltageSlider = 1037;
inline constexpr int kUnderVoltageValue = 1038;
inline constexpr int kOverVoltageSlider = 1039;
inline constexpr int kOverVoltageValue = 1040;
inline constexpr int kThrottleUpRateSlider = 1041;
inline constexpr int kThrottleUpRateValue = 1042;
inline constexpr int kThrottleDownRateSlider = 1043;
inline constexpr int kThrottleDownRateValue = 1044;
inline constexpr int kBrakeCurrentSlider = 1045;
inline constexpr int kBrakeCurrentValue = 1046;
inline constexpr int kSet = 1047;
inline constexpr int kRefresh = 1048;
inline constexpr int kDefaults = 1049;
inline constexpr int kModelName = 1078;
inline constexpr int kHighPedalDisable = 1079;
inline constexpr int kPlugBrake = 1080;
} // namespace controlpanel

// The "Control Panel" page: which controller model is connected, and its
// operating parameters in EEPROM on six sliders and two check boxes.
// Nothing reaches the controller until "&Set", which writes only what
// differs from the values the page remembers as being in the controller
// (those it last read with force, or wrote). While the user moves the two
// voltage thresholds the page keeps the under voltage from showing above
// the over voltage.
//
// The page reads the controller by itself once, on its first activation;
// after that only "&Refresh" reads it again. Every controller access that
// fails ends its command with the not-responding box; what was done before
// stays done. All of it runs on the user-interface thread, which each access
// blocks until the controller has answered or the link has given up.
class CControl : public CPage {
    Q_OBJECT
public:
    // windowTitle() is the page's caption, "Control Panel".
    explicit CControl(CLink& link, QWidget* parent = nullptr);
    ~CControl() override;
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;

    // The first activation reads the controller (refresh with force);
    // later ones do nothing.
    void OnSetActive() override;
    // A refresh with force: what it reads becomes what the page remembers.
    void Reload() override;

private:
    // One slider of the page with what belongs to it: the parameter's cells
    // and conversions, the value label, and the position the page believes
    // the controller holds.
    struct SliderRow {
        const Parameter* parameter = nullptr;
        CTrackBar* slider = nullptr;
        QLabel* value = nullptr;
        uint16_t remembered = 0;
        // What the controller holds as far as the page knows: the position
        // last read or written (remembered is only what Set compares with).
        uint16_t held = 0;
    };

    void OnRefresh();
    void OnSet();
    void OnDefaults();
    void OnSliderNotification(SliderRow& row, CTrackBar::Notification kind, int position);
    void OnChangeCheck();

    void Refresh(bool force);
    // Shows what the snapshot holds; with force it also becomes what the
    // page remembers the controller to hold.
    void Show(const ControlPanelSnapshot& snapshot, bool force);
    void ApplyModel(const ModelInfo& model);
    void EnableSet(bool enable);
    // Marks each value label and check box that differs from what the page
    // remembers the controller to hold.
    void MarkUnwrittenControls();
    void Failed();
    void WriteRow(const SliderRow& row, uint16_t position);
    // Moves the slider (when it stands elsewhere) and rewrites its label.
    void SetSlider(SliderRow& row, uint16_t position);
    void ShowValue(const SliderRow& row, uint16_t position);
    // Warns that the user moved a threshold too far, after letting go of the
    // slider: the box takes the mouse and keyboard from it.
    void Warn(SliderRow& row, const char* text);
    Switches ShownSwitches() const;

    SliderRow& Row(ParameterId id);
    bool Consistent(int underPosition, int overPosition) const;

    std::unique_ptr<Ui::CControl> m_ui;
    QLabel* m_modelName = nullptr;
    QCheckBox* m_highPedalDisable = nullptr;
    QCheckBox* m_plugBrake = nullptr;
    QPushButton* m_setButton = nullptr;

    // Governs the two voltage sliders: the "UNKNOWN" row until a model
    // code has been read.
    const ModelInfo* m_model;
    // A model code has been read and its row applied.
    bool m_modelApplied = false;
    // In the order of Parameters(), which is the order Set writes in.
    std::array<SliderRow, kParameterCount> m_rows;
    // Before the switch byte is first read, the page takes the controller
    // to hold both switches off, as its check boxes show them.
    uint8_t m_rememberedSwitchByte = 0;
    Switches m_rememberedSwitches;
    Switches m_heldSwitches;
    // Set when the first refresh starts, whatever its outcome.
    bool m_refreshed = false;
};
