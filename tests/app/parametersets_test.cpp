// The "&Parameters" menu over the real window and the simulator on a pty:
// save a controller to a file, compare with it, restore it.
#include "app/differencesdlg.h"
#include "app/framestatusbar.h"
#include "model/parametertable.h"
#include "pages/control.h"
#include "pages/controlid.h"
#include "pages/propsheet.h"
#include "tests/app/framefixture.h"

#include <QMenu>
#include <QTableWidget>

#include <fstream>

using apptest::FrameTest;
using apptest::WaitUntil;

namespace {

// Drives the save, compare and restore items of the menu and checks the file, the simulator's
// EEPROM and the status bar. Run triggers an item by its position, 0 for save, 1 for compare and 2
// for restore, with the file dialog answered in advance. AnswerDifferences likewise sets up the
// answer to the differences dialog, so it has to be called before Run. What that dialog showed
// collects in SeenDifferences, which grows until a test clears it.
class ParameterSetsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        StoreSimPort();
        StartAndRefresh();
        path = m_dir.File("zl100.json");
    }

    // Runs the menu item with its file dialog answered with the path.
    void Run(int item, const std::string& file)
    {
        // Set up before the trigger, because a modal dialog would hold trigger() until someone
        // answered it.
        apptest::OnNextModal<QFileDialog>(
            [file](QFileDialog* dialog) { apptest::ChooseInFileDialog(dialog, file); });
        QMenu* menu = frame->findChild<QMenu*>(QStringLiteral("menuParameters"));
        ASSERT_NE(menu, nullptr);
        // The menu is not really opened here, so the signal is sent by hand to bring the items'
        // enabled state up to date.
        Q_EMIT menu->aboutToShow();
        QAction* action = menu->actions().at(item);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }

    // The differences the dialog shows, "what: controller / file" each, and
    // then it is accepted or closed.
    std::vector<std::string> SeenDifferences;
    void AnswerDifferences(bool accept)
    {
        apptest::OnNextModal<CDifferencesDlg>([this, accept](CDifferencesDlg* dialog) {
            QTableWidget& table = dialog->Table();
            for (int row = 0; row < table.rowCount(); ++row)
                SeenDifferences.push_back(table.item(row, 0)->text().toStdString() + ": " +
                                          table.item(row, 1)->text().toStdString() + " / " +
                                          table.item(row, 2)->text().toStdString());
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
    }

    // EEPROM address of the Throttle Up Rate, for changing and reading the cell directly in the
    // simulator.
    uint8_t UpRateCell() const { return GetParameter(ParameterId::ThrottleUpRate).Cell(); }
    QString Outcome() { return frame->Status().OutcomeText(); }

    std::string path;
};

} // namespace

TEST_F(ParameterSetsTest, SavedThenRestoredOntoAChangedControllerWritesOnlyWhatDiffers)
{
    Run(0, path);
    ASSERT_TRUE(WaitUntil([&] { return Outcome().contains("Parameters saved to"); }))
        << Outcome().toStdString();
    EXPECT_NE(ScratchDir::Read(path).find("\"format\": 1"), std::string::npos);

    // Changes the controller behind the window's back: the file holds 3 and the cell now 9, hence
    // "9 / 3" below.
    sim.SetEeprom(UpRateCell(), 9);
    AnswerDifferences(false);
    Run(1, path);
    EXPECT_EQ(SeenDifferences, std::vector<std::string>{"Throttle Up Rate: 9 / 3"});

    SeenDifferences.clear();
    AnswerDifferences(true);
    sim.ClearTrace();
    Run(2, path);
    EXPECT_EQ(SeenDifferences, std::vector<std::string>{"Throttle Up Rate: 9 / 3"});
    EXPECT_EQ(sim.Eeprom(UpRateCell()), 3);
    EXPECT_TRUE(Outcome().contains("1 written and verified")) << Outcome().toStdString();
    // The page read the controller again.
    EXPECT_EQ(FindControl<QLabel>(frame->Sheet().ControlPage(), controlpanel::kThrottleUpRateValue)
                  ->text(),
              "3");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ParameterSetsTest, AnEqualControllerHasNoDifferencesAndABadFileIsNamedBeforeAnyRead)
{
    Run(0, path);
    ASSERT_TRUE(WaitUntil([&] { return Outcome().contains("Parameters saved to"); }));
    AnswerDifferences(false);
    Run(1, path);
    EXPECT_TRUE(SeenDifferences.empty());
    EXPECT_TRUE(Outcome().contains("No differences from zl100.json")) << Outcome().toStdString();

    const std::string bad = m_dir.File("bad.json");
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // Run opens it. Saved files carry format 1, so 7 is refused.
    std::ofstream(bad) << "{\"format\": 7}";
    apptest::SeenBox box;
    apptest::AnswerNextBox(box);
    // An unchanged count shows that the file was refused before the controller was asked for
    // anything.
    const std::size_t before = sim.RequestCount();
    Run(2, bad);
    EXPECT_TRUE(box.seen);
    EXPECT_TRUE(box.text.contains("format")) << box.text.toStdString();
    EXPECT_EQ(sim.RequestCount(), before);
}

TEST_F(ParameterSetsTest, TheCommandsAreGreyedWhileThePortIsClosed)
{
    frame->Link().Close();
    QMenu* menu = frame->findChild<QMenu*>(QStringLiteral("menuParameters"));
    Q_EMIT menu->aboutToShow();
    for (QAction* action : menu->actions())
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
}
