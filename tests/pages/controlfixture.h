#pragma once

#include "link/link.h"
#include "pages/control.h"
#include "sim/simcontroller.h"
#include "tests/pages/probelog.h"
#include "tests/support/messageboxcatcher.h"
#include "widgets/controlid.h"
#include "widgets/trackbar.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The Control Panel page on the real link, over a pseudo-terminal, against
// the simulated controller with its factory memory (a "ZL-100" holding the
// values 80, 166, 487, 3, 7, 60, switch byte 2, option byte 1). The page is
// shown but not yet activated, so a test can change the controller first.
class ControlPageTest : public testing::Test {
protected:
    using Cell = std::pair<uint8_t, uint8_t>; // address, value

    // Long enough that a controller that answers is never asked twice, even
    // on a loaded machine; a reply normally comes within a millisecond.
    static constexpr int kRetryDelayMs = 50;
    // For the requests that are meant to fail.
    static constexpr int kFailingRetryDelayMs = 2;

    void SetUp() override;
    void TearDown() override;

    // What the sheet does when the page's tab becomes the active one.
    void Activate() { page->OnSetActive(); }

    void SetStored16(uint8_t lowCell, uint16_t value);
    void SetFaults(const std::function<void(sim::SimFaults&)>& change);
    // Every access fails, as quickly as the link allows.
    void FailFast();
    // The controller falls silent just before the request whose logged
    // bytes start with the text goes out (for example "0x5b 0x03 0x07" is
    // the write of cell 7).
    void SilenceBefore(const std::string& requestBytes);
    // From that request on the link waits as little as it can, and the
    // function is run (if any) just before the request goes out.
    void FastFrom(const std::string& requestBytes, std::function<void()> then = {});
    // The controller answers again, and the link waits as long as usual.
    // Returns once the controller has received every request sent so far,
    // after reading the model cell once more.
    void Answer();

    // The cells of the requests the controller received, in order: reads
    // (READEEPROM, which includes the read-backs of writes) and writes
    // (WRITEEEPROM, with their values).
    std::vector<uint8_t> ReadCells() const;
    std::vector<Cell> Writes() const;

    CTrackBar& Slider(int id) const;
    QString Text(int id) const;
    QCheckBox& Check(int id) const;
    QPushButton& Button(int id) const;
    bool SetEnabled() const { return Button(controlpanel::kSet).isEnabled(); }
    void Press(int buttonId);
    void Key(int sliderId, Qt::Key key);

    // Declared first, so that it outlives the link that talks to it.
    sim::SimController sim;
    ProbeLog log;
    CLink link{log};
    MessageBoxCatcher boxes;
    std::unique_ptr<CControl> page;
};
