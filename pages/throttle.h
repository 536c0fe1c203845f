#pragma once

#include "model/curvelist.h"
#include "model/sensortype.h"
#include "model/throttlesensor.h"
#include "model/throttletable.h"
#include "pages/page.h"
#include "presenters/longoperations.h"

#include <QButtonGroup>

#include <array>
#include <memory>
#include <optional>

class CSymbolLabel;
class QFrame;
class QPushButton;
class QRadioButton;

namespace Ui {
class CThrottle;
}

// Identifiers of the Throttle Response page's controls, as its template
// (resources/throttle.ui) gives them.
namespace throttlepage {
// In the order of the sensor codes 255, 0, 1, 2.
inline constexpr std::array<int, 4> kSensorButtons = {1094, 1095, 1096, 1097};
inline constexpr std::array<uint8_t, 4> kSensorCodes = {255, 0, 1, 2};
inline constexpr int kSymbolLabel0To5k = 1100;
inline constexpr int kSymbolLabel5kTo0 = 1101;
// "Linear", "S-Curve", "Progressive", "Inductive", "Custom".
inline constexpr std::array<int, 5> kCurveButtons = {1028, 1029, 1030, 1031, 1032};
inline constexpr int kSet = 1047;
inline constexpr int kRefresh = 1048;
inline constexpr int kGraph = 1082;
} // namespace throttlepage

// The "Throttle Response" page: the controller's throttle sensor type and
// response curve, the curve drawn as a graph, and "&Set" writing a new curve
// into the FLASH table and the sensor type into EEPROM. The table is read
// and written as a long operation (CLongOperation), which its progress
// dialog's Cancel and a stop signal end; a close of the window waits for
// its end.
//
// A write that ends before the whole table is written (cancelled or
// failed) leaves the controller with a table that is partly the new curve:
// the page then knows no stored curve, says so, and keeps "&Set" enabled,
// so that the next "&Set" writes the whole table. A read that ends before
// the whole table is read leaves the page with no stored or chosen curve
// either. "&Set" writes only a built-in curve: "Custom" is the table read
// from the controller, chosen only while the controller holds it.
//
// The user-interface thread only.
class CThrottle : public CPage {
    Q_OBJECT
public:
    // operations: the window's long operations, which the progress dialog
    // joins (so a close of the window waits for it); the page keeps its own
    // when none is given.
    CThrottle(CLink& link, CLongOperations* operations, QWidget* parent = nullptr);
    ~CThrottle() override;
    CThrottle(const CThrottle&) = delete;
    CThrottle& operator=(const CThrottle&) = delete;

    void OnSetActive() override;
    void Reload() override { ReadThrottleTable(); }

    // The curve the page believes the controller holds, and the one chosen;
    // nullptr for none (before a read, after a read or a write cut short).
    const ThrottleCurve* StoredCurve() const { return m_stored; }
    const ThrottleCurve* ChosenCurve() const { return m_chosen; }
    std::optional<uint8_t> StoredSensorCode() const { return m_storedSensor; }

    void ReadThrottleTable();
    void WriteThrottleTable();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnCurveClicked(int index);
    void OnSensorClicked();
    // Marks the checked curve and sensor button where they differ from
    // what the controller holds.
    void MarkUnwrittenChoices();
    // "Custom" is enabled only while the page holds the controller's whole
    // table and it is none of the built-in curves; "&Set" while a choice
    // differs from what the controller holds.
    void UpdateButtons();
    void RedrawGraph();
    void ShowSensor(uint8_t code);
    void ShowCurve(const ThrottleCurve* curve);
    std::optional<uint8_t> CheckedSensorCode() const;
    QWidget* Sheet() const;

    std::unique_ptr<Ui::CThrottle> m_ui;
    CLongOperations m_ownOperations;
    CLongOperations& m_operations;
    CurveList m_curves;
    ThrottleTable m_table;
    ThrottleSensor m_sensor;
    const ThrottleCurve* m_stored = nullptr;
    const ThrottleCurve* m_chosen = nullptr;
    bool m_readOnce = false;
    std::optional<uint8_t> m_storedSensor;
    QButtonGroup m_sensorGroup;
    QButtonGroup m_curveGroup;
    std::array<QRadioButton*, 4> m_sensorButtons{};
    std::array<QRadioButton*, 5> m_curveButtons{};
    std::array<CSymbolLabel*, 2> m_symbolLabels{};
    QPushButton* m_set = nullptr;
    QFrame* m_graph = nullptr;
};
