// The page container: its pages in their fixed order, the active page, and
// when the Control Panel is told it has become active.
#include "pages/control.h"
#include "pages/monitor.h"
#include "pages/propsheet.h"
#include "pages/throttle.h"
#include "sim/simcontroller.h"
#include "tests/app/apptest.h"
#include "tests/support/simlinkfixture.h"

#include <QTabBar>

#include <gtest/gtest.h>

using apptest::WaitUntil;

namespace {

// Requests made by the Control Panel's first refresh. Tests wait for this many replies, settle,
// then compare the request count for equality, so a missing read and an extra one both fail.
constexpr std::size_t kFirstRefreshReads = 11;

class PropSheetTest : public SimLinkTest {
protected:
    // Long enough for a read the sheet should not make to reach the
    // simulator: the checks that nothing more is read wait this long.
    void Settle() { QTest::qWait(200); }
};

TEST_F(PropSheetTest, HoldsThreePagesInTheirFixedOrder)
{
    CPropSheet sheet(link);
    ASSERT_EQ(sheet.count(), CPropSheet::kPageCount);
    EXPECT_EQ(sheet.tabText(0), QStringLiteral("Control Panel"));
    EXPECT_EQ(sheet.tabText(1), QStringLiteral("Throttle Response"));
    EXPECT_EQ(sheet.tabText(2), QStringLiteral("Monitor"));
    EXPECT_EQ(sheet.widget(CPropSheet::kControlPage), &sheet.ControlPage());
    EXPECT_EQ(sheet.widget(CPropSheet::kThrottlePage),
              static_cast<QWidget*>(&sheet.ThrottlePage()));
    EXPECT_EQ(sheet.widget(CPropSheet::kMonitorPage), static_cast<QWidget*>(&sheet.MonitorPage()));
    EXPECT_EQ(sheet.GetActiveIndex(), CPropSheet::kControlPage);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Korvane Motor Controller"));
}

TEST_F(PropSheetTest, PagesOutsideTheSheetAreIgnored)
{
    CPropSheet sheet(link);
    // Starting from page 1 rather than the default 0 shows that a refused index leaves the active
    // page alone instead of resetting it.
    EXPECT_TRUE(sheet.SetActivePage(CPropSheet::kThrottlePage));
    EXPECT_EQ(sheet.GetActiveIndex(), CPropSheet::kThrottlePage);
    // Valid indexes are 0 to 2, so 3 is the first past the end.
    for (int index : {-1, 3, 9}) {
        EXPECT_FALSE(sheet.SetActivePage(index)) << index;
        EXPECT_EQ(sheet.GetActiveIndex(), CPropSheet::kThrottlePage) << index;
    }
}

TEST_F(PropSheetTest, PagesHaveTheSizeOfAPageTemplate)
{
    CPropSheet sheet(link);
    for (QWidget* page :
         std::initializer_list<QWidget*>{&sheet.ThrottlePage(), &sheet.MonitorPage()}) {
        EXPECT_GE(page->minimumSize().width(), 480);
        EXPECT_GE(page->minimumSize().height(), 332);
    }
}

TEST_F(PropSheetTest, ControlPanelReadsWhenFirstShownAsTheActivePage)
{
    CPropSheet sheet(link);
    // Runs the event loop with the sheet built but not shown, so a read started by the constructor
    // would be counted.
    Settle();
    EXPECT_EQ(sim.RequestCount(), 0u) << "read before the sheet was shown";
    sheet.show();
    // Waits on replies, not requests, so the last read is answered before the count is taken.
    ASSERT_TRUE(WaitUntil([&] { return sim.ReplyCount() >= kFirstRefreshReads; }));
    Settle();
    const std::size_t reads = sim.RequestCount();
    EXPECT_EQ(reads, kFirstRefreshReads);

    // Later activations reach the page too, which reads only once by itself.
    sheet.SetActivePage(CPropSheet::kMonitorPage);
    sheet.SetActivePage(CPropSheet::kControlPage);
    Settle();
    EXPECT_EQ(sim.RequestCount(), reads);
}

TEST_F(PropSheetTest, TheControlPanelReadsOnTheFirstShowWhicheverPageIsActive)
{
    CPropSheet sheet(link);
    // The Control Panel is not the active page at the show, yet its whole refresh is expected; the
    // exact count below also leaves no room for a request from the Monitor page.
    sheet.SetActivePage(CPropSheet::kMonitorPage);
    sheet.show();
    EXPECT_TRUE(WaitUntil([&] { return sim.ReplyCount() >= kFirstRefreshReads; }));
    Settle();
    EXPECT_EQ(sim.RequestCount(), kFirstRefreshReads);
    EXPECT_EQ(sheet.GetActiveIndex(), CPropSheet::kMonitorPage);
    // The Control Panel's first activation after the show must not start a second refresh.
    sheet.SetActivePage(CPropSheet::kControlPage);
    Settle();
    EXPECT_EQ(sim.RequestCount(), kFirstRefreshReads);
}

TEST_F(PropSheetTest, ClosedBeforeTheFirstShowReadsNothing)
{
    CPropSheet sheet(link);
    sheet.show();
    // Follows the show with no wait between. Settle then runs the event loop, so a read still
    // pending from the show would be counted.
    sheet.ClosePages();
    Settle();
    EXPECT_EQ(sim.RequestCount(), 0u);
}

} // namespace
