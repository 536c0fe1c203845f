#pragma once

#include <QTabWidget>

#include <array>

class CControl;
class CLongOperations;
class CMonitor;
class CThrottle;
class CLink;
class CPage;
class QPaintEvent;
class QShowEvent;

// The working area of the main window: the tool's three pages as tabs, in
// a fixed order. Its size is that of its largest page, and the main window
// takes its size from it.
//
// A page reacts to becoming the active tab: the sheet tells a page every
// time it becomes current, and the Control Panel also when the sheet is
// first shown (its first activation reads the controller, so the link must
// be ready before the sheet is shown). That first activation waits until the
// sheet has been painted once, so that the window is not a black rectangle
// while the page waits on a slow or silent controller.
//

class CPropSheet : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int kControlPage = 0;
    static constexpr int kThrottlePage = 1;
    static constexpr int kMonitorPage = 2;
    static constexpr int kPageCount = 3;

    // operations: the window's long operations, which the pages' progress
    // dialogs join; a sheet on its own passes none.
    explicit CPropSheet(CLink& link, QWidget* parent = nullptr,
                        CLongOperations* operations = nullptr);
    ~CPropSheet() override;
    CPropSheet(const CPropSheet&) = delete;
    CPropSheet& operator=(const CPropSheet&) = delete;

    // An index outside the pages is ignored (returns false).
    bool SetActivePage(int index);
    int GetActiveIndex() const;

    CControl& ControlPage() { return *m_control; }
    CThrottle& ThrottlePage() { return *m_throttle; }
    CMonitor& MonitorPage() { return *m_monitor; }
    CPage& Page(int index) { return *m_pages.at(static_cast<std::size_t>(index)); }

    // The first step of closing the main window, before the link shuts
    // down: from here on no page is activated, so none starts reading the
    // controller; a page that works on its own (polling) ends that work
    // here, so that no transaction runs after it. Once only.
    void ClosePages();
    // Around a reopening of the port: see CPage::OnLineReopening.
    void OnLineReopening();
    void OnLineReopened(bool open);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnCurrentChanged(int index);
    void ActivatePage(int index);
    void ActivateFirstPages();

    CControl* m_control;
    CThrottle* m_throttle;
    CMonitor* m_monitor;
    std::array<CPage*, kPageCount> m_pages{}; // in tab order, m_control first
    bool m_shown = false;
    bool m_firstActivationPending = false;
    bool m_closed = false;
};
