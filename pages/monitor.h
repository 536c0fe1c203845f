#pragma once

#include "log/logfile.h"
#include "monitor/poller.h"
#include "pages/page.h"

#include <array>
#include <memory>
#include <string>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;

namespace Ui {
class CMonitor;
}

// Identifiers of the Monitor page's controls, as its template
// (resources/monitor.ui) gives them.
namespace monitorpage {
inline constexpr int kStart = 1057;
inline constexpr int kSelectAll = 1085;
inline constexpr int kClearAll = 1086;
inline constexpr int kLogToFile = 1087;
inline constexpr int kRefresh = 1048;
// In the order of Gauge.
inline constexpr std::array<int, kGaugeCount> kGaugeBoxes = {1058, 1059, 1063, 1065, 1067, 1069};
inline constexpr std::array<int, kGaugeCount> kReadouts = {1050, 1051, 1053, 1054, 1055, 1056};
// "Continuous", "1 Second", "5 Seconds", "10 Seconds", "30 Seconds", "1 Minute".
inline constexpr std::array<int, 6> kIntervalButtons = {1088, 1089, 1090, 1091, 1092, 1093};
inline constexpr std::array<uint32_t, 6> kIntervalsMs = {0, 1000, 5000, 10000, 30000, 60000};
} // namespace monitorpage

// The "Monitor" page: the controller's live values read once ("&Refresh")
// or polled by a background poller at the chosen interval ("&Start" /
// "St&op"), optionally recorded one line a poll to "Logs/Monitor.log".
//
// The poller never touches a widget: each poll and its end come to the page
// as queued calls, tagged with the run they belong to, so a call from a run
// that has already been stopped changes nothing, and a page that is gone
// gets none. Closing the page stops the poller and waits for it (at most
// the poll in progress), then closes the monitor log.
//
// Everything here runs on the user-interface thread.
class CMonitor : public CPage {
    Q_OBJECT
public:
    explicit CMonitor(CLink& link, QWidget* parent = nullptr);
    ~CMonitor() override;
    CMonitor(const CMonitor&) = delete;
    CMonitor& operator=(const CMonitor&) = delete;

    void OnClosePage() override;
    void OnLineReopening() override;
    void OnLineReopened(bool open) override;

    bool IsPolling() const { return m_polling; }
    uint32_t IntervalMs() const { return m_poller.IntervalMs(); }

Q_SIGNALS:
    // Each poll the page shows, Refresh included, as it shows it (the live
    // plot draws them).
    void Polled(const PollFields& fields);

private:
    void OnGaugeBoxClicked(Gauge gauge);
    void OnSelectAll(bool tick);
    void OnStartStop();
    void OnRefresh();
    void OnLogToFile(bool on);
    // A line of the monitor log (the file of that opening) could not be
    // written.
    void OnMonitorLogFailed(unsigned file, const std::string& failure);
    void OnInterval(uint32_t ms);

    // The gauge-box rule: the buttons' enabling, and polling ends with the
    // last box unticked.
    void ApplyGaugeBoxes();
    GaugeSet Ticked() const;
    void StartPolling();
    void StopPolling();
    void ShowFields(const PollFields& fields);
    void OnPollerEnded(unsigned run, bool failed, const PollFields& fields);

    std::unique_ptr<Ui::CMonitor> m_ui;
    // Level 1, no time stamps until its header is written.
    CLogFile m_monitorLog{1, false};
    CPoller m_poller;
    std::array<QCheckBox*, kGaugeCount> m_boxes{};
    std::array<QLabel*, kGaugeCount> m_readouts{};
    QPushButton* m_start = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_clearAll = nullptr;
    QPushButton* m_refresh = nullptr;
    QCheckBox* m_logToFile = nullptr;
    bool m_polling = false;
    unsigned m_run = 0;     // the poller run whose calls the page takes
    unsigned m_logFile = 0; // the opening of the monitor log whose failure the page takes
    bool m_closed = false;
    // Polling was under way when the line was taken away for reopening.
    bool m_pollAfterReopen = false;
};
