#pragma once

#include "app/mainframe.h"
#include "sim/simcontroller.h"
#include "tests/app/apptest.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace apptest {

// The Control Panel's first activation reads these many cells.
inline constexpr std::size_t kFirstRefreshReads = 11;

// A main window started the way the tool starts it, in a private working
// directory and settings store, with the simulated controller on a pty.
class FrameTest : public PrivateDirTest {
protected:
    void SetUp() override
    {
        PrivateDirTest::SetUp();
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
        sim.SetLiveValuesMoving(false);
    }

    void TearDown() override
    {
        delete frame.data();
        PrivateDirTest::TearDown();
    }

    QString SimPort() const { return QString::fromStdString(sim.SlavePath()); }

    // The store names the simulator's pty, with delays short enough for
    // tests and long enough for a loaded machine; extra values go on top.
    void StoreSimPort(const std::map<QString, QVariant>& extra = {})
    {
        std::map<QString, QVariant> values = {
            {"ComPort", SimPort()}, {"RetryDelay", 100}, {"WriteDelay", 0}, {"ResetDelay", 0}};
        for (const auto& [key, value] : extra)
            values[key] = value;
        WriteStore(values);
    }

    // A device that does not exist, and a controller that gives up fast.
    void StoreMissingPort(const std::map<QString, QVariant>& extra = {})
    {
        std::map<QString, QVariant> values = {
            {"ComPort", QString::fromStdString(m_dir.File("no-such-device"))},
            {"RetryDelay", 5},
            {"NumRetries", 1}};
        for (const auto& [key, value] : extra)
            values[key] = value;
        WriteStore(values);
    }

    // Creates the window; it is placed but not shown.
    void Load()
    {
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame());
    }

    // Creates and shows the window, and waits until the Control Panel has
    // read the controller.
    void StartAndRefresh()
    {
        Load();
        frame->show();
        ASSERT_TRUE(WaitUntil([&] { return sim.ReplyCount() >= kFirstRefreshReads; }));
    }

    // Closes the window and waits until it has destroyed itself.
    void CloseFrame()
    {
        ASSERT_FALSE(frame.isNull());
        frame->close();
        ASSERT_TRUE(WaitUntil([&] { return frame.isNull(); }));
    }

    // Sends the command and lets the action work on the modal dialog of
    // type D it opens; returns once the dialog has closed.
    template <class D> void WithDialogOf(int command, const std::function<void(D&)>& action)
    {
        bool seen = false;
        OnNextModal<D>([&](D* dialog) {
            seen = true;
            action(*dialog);
        });
        ASSERT_TRUE(frame->SendCommand(command)) << command;
        EXPECT_TRUE(seen) << command;
    }

    sim::SimController sim;
    QPointer<CMainFrame> frame;
};

} // namespace apptest
