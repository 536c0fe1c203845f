/*
 * Gives each test a shown CMonitor over known words in the simulator's RAM. SetUp enters the
 * scratch folder, brings up the link, seeds the words and only then opens the page; TearDown
 * destroys the page and leaves the folder. Tests reach the widgets by gauge through Control, then
 * check the effect in the request trace or in the log file.
 */
#pragma once

// The Monitor page on the real link against the simulated controller with
// its live values held still, in a scratch folder of its own.
#include "link/link.h"
#include "link/packet.h"
#include "monitor/poll.h"
#include "pages/monitor.h"
#include "sim/simcontroller.h"
#include "tests/support/messageboxcatcher.h"
#include "tests/support/scratchdir.h"
#include "tests/support/simlinkfixture.h"
#include "tests/support/simrequests.h"
#include "tests/support/waituntil.h"
#include "widgets/controlid.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using G = Gauge;
namespace ids = monitorpage;

// The enumerator's value is the position in kGaugeBoxes and kReadouts, so those arrays must keep
// the enum's order.
inline std::size_t Index(Gauge gauge)
{
    return static_cast<std::size_t>(gauge);
}

using testsupport::WaitUntil;

class MonitorPageTest : public SimLinkTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        std::filesystem::current_path(dir.Path());
        std::filesystem::create_directory("Logs");
        SimLinkTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure is
        // tested for here.
        if (HasFatalFailure())
            return;
        // Throttle 128, temperature 623, voltage 353, output current 120,
        // error flags 0.
        SetWord(0x20, 128);
        SetWord(0x2C, 623);
        SetWord(0x39, 353);
        SetWord(0x60, 120);
        SetWord(0x3B, 0);
        page = std::make_unique<CMonitor>(link);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        // Requests traced while the page opened are dropped, so RamReads lists only later ones.
        sim.ClearTrace();
    }

    void TearDown() override
    {
        page.reset();
        // dir is destroyed after TearDown, so the process steps out of the scratch folder first.
        std::filesystem::current_path(std::filesystem::temp_directory_path());
    }

    // Stores the word low byte first: 623 is 0x026F, so 0x6F goes to 0x2C and 0x02 to 0x2D.
    void SetWord(uint8_t address, uint16_t value)
    {
        sim.SetRam(address, static_cast<uint8_t>(value & 0xFF));
        sim.SetRam(static_cast<uint8_t>(address + 1), static_cast<uint8_t>(value >> 8));
    }

    template <class T> T& Control(int id) const
    {
        T* control = FindControl<T>(*page, id);
        if (control == nullptr)
            throw std::runtime_error("no control " + std::to_string(id));
        return *control;
    }
    QCheckBox& Box(Gauge g) const { return Control<QCheckBox>(ids::kGaugeBoxes[Index(g)]); }
    QString Readout(Gauge g) const { return Control<QLabel>(ids::kReadouts[Index(g)]).text(); }
    QPushButton& Button(int id) const { return Control<QPushButton>(id); }
    void Click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }
    void Tick(Gauge g) { Click(Box(g)); }

    std::vector<int> RamReads() const { return RequestedAddresses(sim, OP_READRAM); }

    std::vector<std::string> LogLines(const std::string& path = "Logs/Monitor.log") const
    {
        std::vector<std::string> lines;
        const std::string content = ScratchDir::Read(path);
        for (std::size_t at = 0; at < content.size();) {
            const std::size_t end = content.find("\r\n", at);
            // Text after the last CRLF is not returned: a file cut off in mid-line gives its
            // complete lines only.
            if (end == std::string::npos)
                break;
            lines.push_back(content.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }

    ScratchDir dir;
    MessageBoxCatcher boxes;
    std::unique_ptr<CMonitor> page;
};
