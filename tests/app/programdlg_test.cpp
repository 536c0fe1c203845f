// "Program Settings" over the real window and the simulator on a pty: the
// values it opens with, what each field takes, and OK putting the values
// into the running link and log.
#include "app/commandids.h"
#include "dialogs/programdlg.h"
#include "tests/app/framefixture.h"
#include "widgets/controlid.h"

#include <QLineEdit>

#include <fstream>
#include <sstream>

using apptest::FrameTest;
using apptest::WaitUntil;

namespace {

using F = ProgramField;

// Changes program settings through the dialog of a running frame and checks them in the dialog, in
// the link and log, and in the stored settings. Every test starts with the frame already loaded
// and its first refresh done, since the fixture does both. The field tests put one text into one
// field, click OK, and see whether the dialog closes or stays open with a message. The last test
// follows accepted values into a real transaction and on into the settings written at close.
class ProgramDlgTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Stored before the frame starts, because it reads them as it loads. The other three
        // fields keep their defaults of 0, 100 and 0, which the first test expects.
        StoreSimPort({{"NumRetries", 2}, {"LogLevel", 3}});
        StartAndRefresh();
    }

    void WithDialog(const std::function<void(CProgramDlg&)>& action)
    {
        WithDialogOf<CProgramDlg>(command::kProgram, action);
    }

    static void Ok(CProgramDlg& d) { FindControl<QPushButton>(d, CProgramDlg::kOkId)->click(); }

    // Reads the whole log again at each call, by a path relative to the working directory. A
    // missing file gives an empty string, not an error.
    std::string LogText() const
    {
        std::ifstream in("Logs/Dynaskop.log");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The message decides which way a case goes: with an empty one OK must close the dialog, otherwise
// the dialog must stay open and show exactly that text.
struct FieldCase {
    const char* name;
    F field;
    const char* text;
    // Empty when the value is taken.
    const char* message;
};

void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramDlgFieldTest : public ProgramDlgTest, public testing::WithParamInterface<FieldCase> {};

} // namespace

TEST_F(ProgramDlgTest, OpensWithTheValuesInForceAndTakesOnlyDigitsFromTheKeyboard)
{
    WithDialog([&](CProgramDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Program Settings"));
        EXPECT_EQ(d.Field(F::LogLevel).text(), "3");
        EXPECT_EQ(d.Field(F::WriteDelay).text(), "0");
        EXPECT_EQ(d.Field(F::NumRetries).text(), "2");
        EXPECT_EQ(d.Field(F::RetryDelay).text(), "100");
        EXPECT_EQ(d.Field(F::ResetDelay).text(), "0");
        QLineEdit& delay = d.Field(F::RetryDelay);
        delay.clear();
        // The minus, the blank, the x and the point are dropped one by one and the digits stay, so
        // "-1 x2.5" leaves 125.
        QTest::keyClicks(&delay, "-1 x2.5");
        EXPECT_EQ(delay.text(), "125");
        // Editing keys must get past the filter that drops other characters.
        QTest::keyClick(&delay, Qt::Key_Backspace);
        EXPECT_EQ(delay.text(), "12");
        d.reject();
    });
    // Cancel changed nothing.
    EXPECT_EQ(frame->Link().GetRetryDelay(), 100);
}

TEST_P(ProgramDlgFieldTest, ARefusedFieldHasTheMessageTheFocusAndItsTextSelected)
{
    const FieldCase& c = GetParam();
    apptest::SeenBox box;
    WithDialog([&](CProgramDlg& d) {
        QLineEdit& field = d.Field(c.field);
        // Sets the text directly, past the keyboard filter, so that texts such as "-20" and
        // "three" reach the check made by OK.
        field.setText(QString::fromUtf8(c.text));
        // The answer is armed only when a message is due, and before OK, since the box opens and
        // is closed within that click.
        if (*c.message != '\0') {
            apptest::OnNextModal<QMessageBox>([&](QMessageBox* shown) {
                box.seen = true;
                box.caption = shown->windowTitle();
                box.text = shown->text();
                EXPECT_EQ(shown->icon(), QMessageBox::Warning);
                shown->button(QMessageBox::Ok)->click();
            });
        }
        Ok(d);
        if (*c.message == '\0') {
            EXPECT_FALSE(d.isVisible());
            // Leaves only the action, not the test. The dialog has already closed itself, so the
            // reject at the end is not needed.
            return;
        }
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), &field);
        // With the whole text selected, the next key typed replaces the refused value.
        EXPECT_EQ(field.selectedText(), field.text());
        EXPECT_EQ(field.text(), QString::fromUtf8(c.text)); // left as typed
        d.reject();
    });
    EXPECT_EQ(box.seen, *c.message != '\0');
    // For an accepted value both sides are empty, so this also holds when no box came.
    EXPECT_EQ(box.text.toStdString(), c.message);
    if (box.seen) {
        EXPECT_EQ(box.caption, QStringLiteral("Korvane Motor Control Monitor"));
    }
}

// Limits are tried one step beyond: 100 where 99 is the most, and 60001 where 60000 is. Forty
// digits fit no integer type and must be refused, not wrapped into some small number. Blanks
// around a number and a doubled zero are accepted.
INSTANTIATE_TEST_SUITE_P(
    Fields, ProgramDlgFieldTest,
    testing::Values(
        FieldCase{"Retries100", F::NumRetries, "100", "Please enter an integer between 0 and 99."},
        FieldCase{"Level6", F::LogLevel, "6", "Please enter an integer between 0 and 5."},
        FieldCase{"NegativeDelay", F::RetryDelay, "-20", "Please enter a positive integer."},
        FieldCase{"LevelText", F::LogLevel, "three", "Please enter an integer."},
        FieldCase{"Zero", F::WriteDelay, "0", ""}, FieldCase{"DoubleZero", F::ResetDelay, "00", ""},
        FieldCase{"Blanks", F::NumRetries, " 7 ", ""},
        FieldCase{"FortyCharacters", F::WriteDelay, "1234567890123456789012345678901234567890",
                  "Please enter a positive integer."},
        FieldCase{"Delay60001", F::ResetDelay, "60001",
                  "Please enter an integer between 0 and 60000."}),
    [](const testing::TestParamInfo<FieldCase>& p) { return std::string(p.param.name); });

TEST_F(ProgramDlgTest, OkPutsTheValuesIntoTheLinkAndTheLogForTheNextTransaction)
{
    WithDialog([&](CProgramDlg& d) {
        d.Field(F::NumRetries).setText("1");
        d.Field(F::RetryDelay).setText("30");
        d.Field(F::WriteDelay).setText("7");
        d.Field(F::ResetDelay).setText("9");
        d.Field(F::LogLevel).setText("5");
        Ok(d);
    });
    CLink& link = frame->Link();
    EXPECT_EQ(link.GetRetries(), 1);
    EXPECT_EQ(link.GetRetryDelay(), 30);
    EXPECT_EQ(link.GetWriteDelay(), 7);
    EXPECT_EQ(link.GetResetDelay(), 9);
    EXPECT_EQ(frame->DiagnosticsLog().GetLevel(), 5);

    // One attempt with one wait, and the level-4 lines in the log.
    sim::SimFaults silent;
    // The simulator still receives and counts requests but sends no reply, so the link has to use
    // up its attempts.
    silent.silent = true;
    sim.SetFaults(silent);
    const std::size_t before = sim.RequestCount();
    uint8_t byte = 0;
    EXPECT_THROW(link.GetEeprom(3, byte), CZelException);
    // Exactly one request shows that the new count of 1 is in use. The 2 stored by the fixture
    // would have sent more.
    EXPECT_TRUE(WaitUntil([&] { return sim.RequestCount() == before + 1; }));
    // This line is logged at level 4, so it appears only if the log took level 5 at once; the
    // stored level 3 would have left it out.
    EXPECT_NE(LogText().find("Reading READEEPROM..."), std::string::npos);

    // Saved at close, as any value in force.
    CloseFrame();
    // The fixture stored 2 and 3 for these, so 1 and 5 can only have come from the dialog.
    EXPECT_EQ(apptest::StoredValue("NumRetries").toInt(), 1);
    EXPECT_EQ(apptest::StoredValue("LogLevel").toInt(), 5);
}
