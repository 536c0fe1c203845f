// The memory viewer on the real link, over a pseudo-terminal, against the
// simulated controller: each mode's layout at opening and on every click
// of a mode button, the reads and writes and their status lines, fields
// that do not parse (the disabled ones too), leaving the first two fields,
// a controller that does not answer, Reset, Exit, the mnemonics and the
// template's geometry.
#include "dialogs/memorydlg.h"
#include "link/link.h"
#include "link/packet.h"
#include "presenters/memoryviewer.h"
#include "sim/simcontroller.h"
#include "tests/support/messageboxcatcher.h"
#include "tests/support/simlinkfixture.h"
#include "tests/support/simrequests.h"
#include "tests/support/waituntil.h"
#include "widgets/controlid.h"
#include "widgets/dialogfont.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Stays in the global namespace, which is QString's own: GoogleTest finds a PrintTo by
// argument-dependent lookup, and that would not look into the unnamed namespace below.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

namespace ids = memorydlg;
using Texts = std::array<QString, kViewerFields>;
using Flags = std::array<bool, kViewerFields>;

using testsupport::WaitUntil;

// Tests open a dialog with Open, act on its controls by identifier, and compare what it shows with
// what the simulator holds and has traced.
class MemoryDlgTest : public SimLinkTest {
protected:
    void Open(ViewerMode mode)
    {
        // The new dialog is built before the assignment destroys the one of the preceding case, so
        // a test may call Open in a loop.
        dialog = std::make_unique<CMemoryDlg>(mode, link);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        // Cleared last, so the requests counted by a test are those made after the dialog was
        // opened.
        sim.ClearTrace();
    }

    template <class T> T& Control(int id) const
    {
        T* control = FindControl<T>(*dialog, id);
        // A function that returns a reference cannot use ASSERT_*, so a missing control throws.
        // The test then fails with the identifier instead of dereferencing null.
        if (control == nullptr)
            throw std::runtime_error("no control " + std::to_string(id));
        return *control;
    }
    QLineEdit& Field(std::size_t i) const { return Control<QLineEdit>(ids::kFields[i]); }
    QLabel& Label(std::size_t i) const { return Control<QLabel>(ids::kFieldLabels[i]); }
    QRadioButton& ModeButton(ViewerMode mode) const
    {
        // The mode's value is the index, so kModeButtons and kModeTexts must stay in the order of
        // the enumerators.
        return Control<QRadioButton>(ids::kModeButtons[static_cast<std::size_t>(mode)]);
    }
    QPushButton& Button(int id) const { return Control<QPushButton>(id); }
    QString Status() const { return Control<QLabel>(ids::kStatusLine).text(); }

    Texts FieldTexts() const
    {
        Texts texts;
        for (std::size_t i = 0; i < kViewerFields; ++i)
            texts[i] = Field(i).text();
        return texts;
    }
    void Type(const Texts& texts)
    {
        // setText also works on disabled fields, so a test can leave text where a user could not
        // type it.
        for (std::size_t i = 0; i < kViewerFields; ++i)
            Field(i).setText(texts[i]);
    }
    // The dialog is the active window again, as the window manager makes
    // it some time after a message box has gone (the offscreen platform
    // has no window manager, and does not).
    void Reactivate()
    {
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    // The button's click as the program makes it: the focus stays where it is.
    void ReadWrite() { Button(ids::kReadWrite).click(); }
    // A real mouse click takes the focus along, unlike ReadWrite. A first or second field that is
    // left this way is parsed before the mode button can act.
    void Choose(ViewerMode mode) { QTest::mouseClick(&ModeButton(mode), Qt::LeftButton); }

    std::size_t Requests() const
    {
        std::size_t count = 0;
        // The trace holds other kinds of entries too, so its size would not be the number of
        // requests.
        for (const sim::TraceEntry& e : sim.Trace())
            count += e.kind == sim::TraceEntry::Kind::Request ? 1 : 0;
        return count;
    }

    std::unique_ptr<CMemoryDlg> dialog;
    // The lambda asks for the dialog when it is called, because Open replaces it. Declared after
    // dialog, the catcher is destroyed first.
    MessageBoxCatcher boxes{[this] { return dialog.get(); }};
};

// What one mode must look like. Field 1 has no entry in labels, since its label is "Address Low"
// in all five modes.
struct Layout {
    ViewerMode mode;
    Flags enabled;
    // The fields that a click on the mode's button puts back to 0x00; the others keep their text.
    Flags reset;
    std::array<const char*, 3> labels; // of fields 2, 3 and 4
    const char* button;
};

// Enabled and reset are independent: Write Flash enables its two data fields and still resets
// them, while Read Eeprom disables the third field without resetting it.
const std::array<Layout, 5> kLayouts = {{
    {ViewerMode::ReadFlash,
     {true, true, false, false},
     {false, false, true, true},
     {"Address High", "Data Low", "Data High"},
     "&Read"},
    {ViewerMode::WriteFlash,
     {true, true, true, true},
     {false, false, true, true},
     {"Address High", "Data Low", "Data High"},
     "&Write"},
    {ViewerMode::ReadEeprom,
     {true, false, false, false},
     {false, true, false, true},
     {"", "Data Low", ""},
     "&Read"},
    {ViewerMode::WriteEeprom,
     {true, false, true, false},
     {false, true, true, true},
     {"", "Data Low", ""},
     "&Write"},
    {ViewerMode::ReadRam,
     {true, false, false, false},
     {false, true, true, true},
     {"Data 1", "Data 2", "Data 3"},
     "&Read"},
}};

const std::array<const char*, 5> kModeTexts = {"Read Flash", "Write Flash", "Read Eeprom",
                                               "Write Eeprom", "Read Ram"};

} // namespace

TEST_F(MemoryDlgTest, OpensWithEveryFieldAtZeroAndTheModesButtonAndLayout)
{
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(kModeTexts[static_cast<std::size_t>(layout.mode)]);
        Open(layout.mode);
        EXPECT_EQ(dialog->windowTitle(), "Memory Viewer");
        EXPECT_EQ(dialog->Mode(), layout.mode);
        for (ViewerMode mode : kViewerModes) {
            EXPECT_EQ(ModeButton(mode).text(), kModeTexts[static_cast<std::size_t>(mode)]);
            EXPECT_EQ(ModeButton(mode).isChecked(), mode == layout.mode);
        }
        // Opening sets all four fields to zero, also those that a click on the same mode's button
        // would leave alone.
        EXPECT_EQ(FieldTexts(), (Texts{"0x00", "0x00", "0x00", "0x00"}));
        for (std::size_t i = 0; i < kViewerFields; ++i)
            EXPECT_EQ(Field(i).isEnabled(), layout.enabled[i]) << "field " << i + 1;
        EXPECT_EQ(Label(0).text(), "Address Low");
        for (std::size_t i = 1; i < kViewerFields; ++i)
            EXPECT_EQ(Label(i).text(), layout.labels[i - 1]) << "label " << i + 1;
        EXPECT_EQ(Button(ids::kReadWrite).text(), layout.button);
        EXPECT_TRUE(Button(ids::kReadWrite).isDefault());
        EXPECT_EQ(Button(ids::kReset).text(), "Re&set");
        EXPECT_EQ(Button(ids::kExit).text(), "E&xit");
        EXPECT_EQ(Status(), "");
        EXPECT_EQ(Requests(), 0u);
    }
}

TEST_F(MemoryDlgTest, EveryClickOfAModeButtonAppliesThatModesLayout)
{
    // Already in the 0x form with two digits, so the reformatting of a field that loses the focus
    // cannot be mistaken for an effect of the mode change.
    const Texts typed = {"0x11", "0x22", "0x33", "0x44"};
    for (ViewerMode from : kViewerModes) {
        // All 25 pairs, including a mode to itself: a click on the button that is already checked
        // must reset its fields too.
        for (const Layout& layout : kLayouts) {
            SCOPED_TRACE(std::string(kModeTexts[static_cast<std::size_t>(from)]) + " to " +
                         kModeTexts[static_cast<std::size_t>(layout.mode)]);
            Open(from);
            Type(typed);
            Choose(layout.mode);
            EXPECT_EQ(dialog->Mode(), layout.mode);
            EXPECT_TRUE(ModeButton(layout.mode).isChecked());
            for (std::size_t i = 0; i < kViewerFields; ++i) {
                EXPECT_EQ(Field(i).isEnabled(), layout.enabled[i]) << "field " << i + 1;
                // For Read Eeprom the fields 0x11, 0x22, 0x33, 0x44 become 0x11, 0x00, 0x33, 0x00.
                EXPECT_EQ(Field(i).text(), layout.reset[i] ? QString("0x00") : typed[i])
                    << "field " << i + 1;
            }
            EXPECT_EQ(Label(0).text(), "Address Low");
            for (std::size_t i = 1; i < kViewerFields; ++i)
                EXPECT_EQ(Label(i).text(), layout.labels[i - 1]) << "label " << i + 1;
            EXPECT_EQ(Button(ids::kReadWrite).text(), layout.button);
        }
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(MemoryDlgTest, ReadFlashShowsTheWordInTheDataFieldsAndLeavesTheAddressAsTyped)
{
    sim.SetFlash(0x1234, 0xBEEF);
    Open(ViewerMode::ReadFlash);
    // Low byte first: 0x34 and 0x12 make address 0x1234, and the word 0xBEEF comes back as 0xEF
    // and 0xBE.
    Type({"0x34", "0x12", "0x00", "0x00"});
    ReadWrite();
    EXPECT_EQ(RequestedAddresses(sim, OP_READFLASH), std::vector<int>{4660});
    EXPECT_EQ(FieldTexts(), (Texts{"0x34", "0x12", "0xEF", "0xBE"}));
    EXPECT_EQ(Status(), "Flash address 0x1234 (4660) = 0xBEEF (48879)");

    // The parse before a read does not change what the fields show.
    sim.SetFlash(0x1234, 0x0102);
    // Decimal 52 is 0x34, so this is the same address in other spellings. ReadWrite leaves the
    // focus alone, so nothing but the read itself could rewrite them.
    Type({" 52", "x12", "0xEF", "0xBE"});
    ReadWrite();
    EXPECT_EQ(FieldTexts(), (Texts{" 52", "x12", "0x02", "0x01"}));
    EXPECT_EQ(Status(), "Flash address 0x1234 (4660) = 0x0102 (258)");
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MemoryDlgTest, ReadEepromShowsTheByteInTheThirdField)
{
    sim.SetEeprom(0x2A, 0x7F);
    Open(ViewerMode::ReadEeprom);
    Field(0).setText("42");
    ReadWrite();
    EXPECT_EQ(RequestedAddresses(sim, OP_READEEPROM), std::vector<int>{42});
    // The byte goes to the third field, labelled "Data Low" here, and the address stays "42"
    // although the status line also gives it as 0x2A.
    EXPECT_EQ(FieldTexts(), (Texts{"42", "0x00", "0x7F", "0x00"}));
    EXPECT_EQ(Status(), "Eeprom address 0x2A (42) = 0x7F (127)");
}

TEST_F(MemoryDlgTest, ReadRamShowsThreeBytesAndTheRangeWithItsUpperEndInFull)
{
    sim.SetRam(0x50, 0x01);
    sim.SetRam(0x51, 0xA5);
    sim.SetRam(0x52, 0x3C);
    // These three serve the read at 254: its third byte comes from 0x00, because the address wraps
    // at 256, while the status line names the upper end as 0x100.
    sim.SetRam(0xFE, 0x12);
    sim.SetRam(0xFF, 0x34);
    sim.SetRam(0x00, 0x56);
    struct Case {
        const char* address;
        int requested;
        Texts fields;
        const char* status;
    };
    for (const Case& c : {
             Case{"0x50",
                  0x50,
                  {"0x50", "0x01", "0xA5", "0x3C"},
                  "Ram address 0x50 - 0x52 (80 - 82) = 0x01 0xA5 0x3C"},
             Case{"254",
                  0xFE,
                  {"254", "0x12", "0x34", "0x56"},
                  "Ram address 0xFE - 0x100 (254 - 256) = 0x12 0x34 0x56"},
         }) {
        SCOPED_TRACE(c.address);
        Open(ViewerMode::ReadRam);
        Field(0).setText(c.address);
        ReadWrite();
        // One request, not three: a single reply brings all three bytes.
        EXPECT_EQ(RequestedAddresses(sim, OP_READRAM), std::vector<int>{c.requested});
        EXPECT_EQ(FieldTexts(), c.fields);
        EXPECT_EQ(Status(), c.status);
    }
}

TEST_F(MemoryDlgTest, AWriteLandsInTheControllersMemoryAndSaysSo)
{
    struct Case {
        ViewerMode mode;
        Texts fields;
        uint8_t op;
        int address;
        // Called after the write. A function, because one case looks up a FLASH word and the other
        // an EEPROM byte.
        std::function<int()> stored;
        int value;
    };
    // The fields mix notations on purpose. For FLASH, low 0x00 and high 0x20 make 0x2000, and data
    // 0xCD with 171 (0xAB) makes 0xABCD.
    for (const Case& c : {
             Case{ViewerMode::WriteFlash,
                  {"0x00", "0x20", "0xCD", "171"},
                  OP_WRITEFLASH,
                  0x2000,
                  [this] { return static_cast<int>(sim.Flash(0x2000)); },
                  0xABCD},
             Case{ViewerMode::WriteEeprom,
                  {"x30", "0x00", "200", "0x00"},
                  OP_WRITEEEPROM,
                  0x30,
                  [this] { return static_cast<int>(sim.Eeprom(0x30)); },
                  200},
         }) {
        SCOPED_TRACE(kModeTexts[static_cast<std::size_t>(c.mode)]);
        Open(c.mode);
        Type(c.fields);
        ReadWrite();
        EXPECT_EQ(RequestedAddresses(sim, c.op), std::vector<int>{c.address});
        EXPECT_EQ(c.stored(), c.value);
        EXPECT_EQ(Status(), "Write succeeded");
        EXPECT_EQ(FieldTexts(), c.fields);
        EXPECT_TRUE(boxes.Boxes().empty());
    }
}

TEST_F(MemoryDlgTest, AFieldThatDoesNotParseStopsTheOperationBeforeAnythingIsSent)
{
    struct Case {
        ViewerMode mode;
        Texts fields;
    };
    // A field must be a number from 0 to 255 without a sign: 256, 0x100, -1 and +5 are refused, as
    // are a prefix without digits, trailing letters and an empty text.
    for (const Case& c : {
             Case{ViewerMode::WriteFlash, {"256", "0x00", "0x00", "0x00"}},
             Case{ViewerMode::WriteFlash, {"1", "0x100", "0x00", "0x00"}},
             Case{ViewerMode::WriteFlash, {"1", "2", "-1", "0x00"}},
             Case{ViewerMode::WriteFlash, {"1", "2", "3", "+5"}},
             Case{ViewerMode::WriteFlash, {"1", "bad", "worse", "0x00"}}, // the first says it
             Case{ViewerMode::ReadFlash, {"1", "0x", "0x00", "0x00"}},
             Case{ViewerMode::ReadEeprom, {"x", "0x00", "0x00", "0x00"}},
             Case{ViewerMode::WriteEeprom, {"5", "0x00", "12a", "0x00"}},
             Case{ViewerMode::ReadRam, {"", "0x00", "0x00", "0x00"}},
         }) {
        SCOPED_TRACE(kModeTexts[static_cast<std::size_t>(c.mode)]);
        Open(c.mode);
        const QString before = QStringLiteral("before");
        // A newly opened dialog has an empty status line, so a text is planted to tell a line left
        // alone from one that was cleared.
        Control<QLabel>(ids::kStatusLine).setText(before);
        Type(c.fields);
        boxes.Clear();
        ReadWrite();
        // One box even where two fields are bad: the parse stops at the first of them.
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const MessageBoxCatcher::Box& box = boxes.Boxes()[0];
        EXPECT_EQ(box.text, "Invalid number");
        EXPECT_EQ(box.caption, "Korvane Motor Control Monitor");
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.buttons, QMessageBox::Ok);
        EXPECT_EQ(Requests(), 0u);
        EXPECT_EQ(FieldTexts(), c.fields);
        EXPECT_EQ(Status(), before);
    }
}

TEST_F(MemoryDlgTest, ABadTextLeftInTheThirdFieldKeepsReadEepromRefusingUntilAModeResetsIt)
{
    sim.SetEeprom(0x05, 0x66);
    for (ViewerMode leaving : {ViewerMode::WriteEeprom, ViewerMode::WriteFlash}) {
        // The modes whose layout resets the third field, which is every mode except Read Eeprom.
        for (ViewerMode resetting : {ViewerMode::ReadFlash, ViewerMode::WriteFlash,
                                     ViewerMode::WriteEeprom, ViewerMode::ReadRam}) {
            SCOPED_TRACE(std::string(kModeTexts[static_cast<std::size_t>(leaving)]) + ", then " +
                         kModeTexts[static_cast<std::size_t>(resetting)]);
            Open(leaving);
            Field(0).setText("5");
            Field(2).setText("12a");
            Choose(ViewerMode::ReadEeprom);
            EXPECT_FALSE(Field(2).isEnabled());
            EXPECT_EQ(Field(2).text(), "12a");
            boxes.Clear();
            // The read needs only the address, yet the disabled third field is parsed as well, so
            // "12a" blocks it before a request goes out.
            ReadWrite();
            // Read Eeprom itself leaves the third field as it is.
            Choose(ViewerMode::ReadEeprom);
            ReadWrite();
            EXPECT_EQ(boxes.Texts(), (std::vector<QString>{"Invalid number", "Invalid number"}));
            EXPECT_EQ(Requests(), 0u);
            EXPECT_EQ(Status(), "");

            Choose(resetting);
            EXPECT_EQ(Field(2).text(), "0x00");
            Choose(ViewerMode::ReadEeprom);
            ReadWrite();
            // Still the two boxes from before: with the third field back at 0x00 the read goes
            // through.
            EXPECT_EQ(boxes.Boxes().size(), 2u);
            EXPECT_EQ(RequestedAddresses(sim, OP_READEEPROM), std::vector<int>{5});
            EXPECT_EQ(Status(), "Eeprom address 0x05 (5) = 0x66 (102)");
        }
    }
}

TEST_F(MemoryDlgTest, LeavingTheFirstOrSecondFieldReformatsItOrSaysWhyAndReturnsTheFocus)
{
    struct Case {
        std::size_t field;
        const char* text;
        const char* shown; // nullptr: it does not parse
    };
    // Case of the prefix, a bare x, leading zeros and surrounding spaces do not matter. Three
    // spaces count as zero, but an empty field is refused.
    for (const Case& c : {
             Case{0, "10", "0x0A"},
             Case{0, " xfF ", "0xFF"},
             Case{0, "   ", "0x00"},
             Case{1, "0XFF", "0xFF"},
             Case{1, "007", "0x07"},
             Case{0, "256", nullptr},
             Case{0, "12a", nullptr},
             Case{1, "0x", nullptr},
             Case{1, "", nullptr},
         }) {
        SCOPED_TRACE(std::to_string(c.field + 1) + " \"" + c.text + "\"");
        // Write Flash is the one mode with the first three fields enabled, so Tab has a next field
        // to go to from either of the two under test.
        Open(ViewerMode::WriteFlash);
        QLineEdit& field = Field(c.field);
        field.setFocus();
        ASSERT_TRUE(WaitUntil([&] { return field.hasFocus(); }));
        field.setText(c.text);
        // The control the focus goes to does not parse either.
        QLineEdit& next = Field(c.field + 1);
        next.setText("bad");
        // The catcher outlives the dialogs, so it is emptied for the counts below to be this
        // case's own.
        boxes.Clear();
        QTest::keyClick(&field, Qt::Key_Tab);
        if (c.shown != nullptr) {
            EXPECT_EQ(field.text(), c.shown);
            EXPECT_TRUE(boxes.Boxes().empty());
            EXPECT_TRUE(next.hasFocus());
        } else {
            EXPECT_EQ(field.text(), c.text);
            ASSERT_EQ(boxes.Texts(), std::vector<QString>{"Invalid number"});
            EXPECT_EQ(boxes.Boxes()[0].icon, QMessageBox::Warning);
            // The dialog remembers its focus widget even while it is not the active window;
            // hasFocus() is true only in the active one, so it is checked after Reactivate.
            EXPECT_EQ(dialog->focusWidget(), &field);
            // The box took the focus and gave it back, and the focus went
            // from the next control back to this one: none of that is a
            // field being left.
            Reactivate();
            EXPECT_TRUE(field.hasFocus());
            // Gives pending events time to run, so that a second box raised late would be counted.
            QTest::qWait(50);
            EXPECT_EQ(boxes.Boxes().size(), 1u);
        }
        EXPECT_EQ(Requests(), 0u);
    }
}

TEST_F(MemoryDlgTest, TheThirdAndFourthFieldsAreCheckedOnlyByAReadOrWrite)
{
    Open(ViewerMode::WriteFlash);
    for (std::size_t i : {2u, 3u}) {
        QLineEdit& field = Field(i);
        field.setFocus();
        ASSERT_TRUE(WaitUntil([&] { return field.hasFocus(); }));
        // Too large for a byte, so a check on leaving the field would raise a box, and
        // reformatting would change the text.
        field.setText("1000");
        QTest::keyClick(&field, Qt::Key_Tab);
        EXPECT_FALSE(field.hasFocus());
        EXPECT_EQ(field.text(), "1000");
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MemoryDlgTest, AClickElsewhereWhileTheFieldDoesNotParseIsTakenByTheMessageAlone)
{
    Open(ViewerMode::ReadFlash);
    sim.SetFlash(0x001F, 0x3FFF);
    QLineEdit& first = Field(0);
    ASSERT_TRUE(WaitUntil([&] { return first.hasFocus(); }));
    first.setText("0x1x");

    // Neither the mode button nor Read acts on the click that the message
    // answered.
    Choose(ViewerMode::ReadRam);
    EXPECT_EQ(dialog->focusWidget(), &first);
    Reactivate();
    EXPECT_TRUE(first.hasFocus());
    QTest::mouseClick(&Button(ids::kReadWrite), Qt::LeftButton);
    EXPECT_EQ(dialog->focusWidget(), &first);
    Reactivate();
    EXPECT_TRUE(first.hasFocus());
    QTest::qWait(50);
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{"Invalid number", "Invalid number"}));
    EXPECT_EQ(dialog->Mode(), ViewerMode::ReadFlash);
    EXPECT_TRUE(ModeButton(ViewerMode::ReadFlash).isChecked());
    // A press that took effect without its release would leave the button down.
    EXPECT_FALSE(Button(ids::kReadWrite).isDown());
    EXPECT_EQ(first.text(), "0x1x");
    EXPECT_EQ(Requests(), 0u);

    // Once it parses, the click that leaves it is the button's.
    first.setText("31");
    // One click does both: leaving the field turns 31 into 0x1F, then the button reads address
    // 0x001F, the second field being zero.
    QTest::mouseClick(&Button(ids::kReadWrite), Qt::LeftButton);
    EXPECT_EQ(first.text(), "0x1F");
    EXPECT_EQ(Status(), "Flash address 0x001F (31) = 0x3FFF (16383)");
    EXPECT_EQ(boxes.Boxes().size(), 2u);
}

TEST_F(MemoryDlgTest, AControllerThatDoesNotAnswerLeavesFieldsAndStatusAsTheyWere)
{
    for (ViewerMode mode : kViewerModes) {
        SCOPED_TRACE(kModeTexts[static_cast<std::size_t>(mode)]);
        // The controller still carries out the write it does not answer.
        sim.SetEeprom(0x10, 0x42);
        // The pass before left the controller silent with a short delay. Both are undone first,
        // since the read that fills the status line needs its answer.
        SetFaults([](sim::SimFaults& f) { f.silent = false; });
        link.SetRetryDelay(100);
        Open(ViewerMode::ReadEeprom);
        Field(0).setText("0x10");
        ReadWrite();
        const QString status = Status();
        // Gives the status line a real result, so that the failed operation below can be seen to
        // leave it unchanged.
        ASSERT_EQ(status, "Eeprom address 0x10 (16) = 0x42 (66)");

        Choose(mode);
        Type({"0x10", "0x01", "0x02", "0x03"});
        const Texts before = FieldTexts();
        SetFaults([](sim::SimFaults& f) { f.silent = true; });
        // No reply will come, so a short delay keeps the attempts and their retries from slowing
        // the test.
        link.SetRetryDelay(5);
        sim.ClearTrace();
        boxes.Clear();
        ReadWrite();
        // At least one request went out, so the message stems from a missing reply and not from a
        // field that was refused.
        EXPECT_GT(Requests(), 0u);
        ASSERT_EQ(boxes.Texts(), std::vector<QString>{"Motor controller is not responding"});
        EXPECT_EQ(boxes.Boxes()[0].caption, "Korvane Motor Control Monitor");
        // The wait cursor must be gone by the time the box is up, not merely after it has been
        // answered.
        EXPECT_FALSE(boxes.Boxes()[0].waitCursor);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(FieldTexts(), before);
        EXPECT_EQ(Status(), status);
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(MemoryDlgTest, ResetSendsTheResetAndShowsNothing)
{
    Open(ViewerMode::ReadRam);
    Control<QLabel>(ids::kStatusLine).setText("kept");
    QTest::mouseClick(&Button(ids::kReset), Qt::LeftButton);
    // Nothing is read back after a reset, so the click may return before the simulator has traced
    // it; the test has to wait for the entry.
    ASSERT_TRUE(WaitUntil([&] { return !RequestedAddresses(sim, OP_RESET).empty(); }));
    EXPECT_EQ(Status(), "kept");
    // Silent or not, a reset has no answer to wait for.
    SetFaults([](sim::SimFaults& f) { f.silent = true; });
    QTest::mouseClick(&Button(ids::kReset), Qt::LeftButton);
    // The trace is not cleared between the clicks, so the second reset makes two entries.
    ASSERT_TRUE(WaitUntil([&] { return RequestedAddresses(sim, OP_RESET).size() == 2; }));
    EXPECT_EQ(RequestedAddresses(sim, OP_READEEPROM).size(), 0u);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Status(), "kept");
}

TEST_F(MemoryDlgTest, ExitEndsTheModalDialog)
{
    CMemoryDlg modal(ViewerMode::ReadEeprom, link);
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // exec() blocks the test in its own event loop, so the click has to come from a timer. It
        // waits until the dialog is the active modal one, and the flag keeps later ticks from
        // clicking again.
        if (QApplication::activeModalWidget() == &modal && !clicked) {
            clicked = true;
            QTest::mouseClick(FindControl<QPushButton>(modal, ids::kExit), Qt::LeftButton);
        }
    });
    poll.start(5);
    modal.exec();
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(modal.isVisible());
    // Open was not called and cleared nothing, so this count takes in the opening of the dialog as
    // well.
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(MemoryDlgTest, EveryMnemonicIsTheDialogsOwnAndWorks)
{
    sim.SetEeprom(0x21, 0x99);
    for (ViewerMode mode : kViewerModes) {
        Open(mode);
        // A multiset keeps duplicates: two controls sharing a key would still make three entries
        // here, but fewer in the set compared with it.
        std::multiset<int> keys;
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (const QKeySequence key = QKeySequence::mnemonic(button->text()); !key.isEmpty())
                keys.insert(key[0].toCombined());
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (const QKeySequence key = QKeySequence::mnemonic(label->text()); !key.isEmpty())
                keys.insert(key[0].toCombined());
        // One each for the read or write button, Reset and Exit, so the mode buttons and labels
        // have none.
        EXPECT_EQ(keys.size(), 3u);
        EXPECT_EQ(std::set<int>(keys.begin(), keys.end()).size(), keys.size())
            << kModeTexts[static_cast<std::size_t>(mode)];
    }

    Open(ViewerMode::ReadEeprom);
    Field(0).setText("0x21");
    QTest::keyClick(dialog.get(), Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(WaitUntil([&] { return Status() == "Eeprom address 0x21 (33) = 0x99 (153)"; }));

    // The button's text changes from "&Read" to "&Write" with the mode, and its key from Alt+R to
    // Alt+W.
    Choose(ViewerMode::WriteEeprom);
    Field(0).setText("0x21");
    Field(2).setText("0x5A");
    QTest::keyClick(dialog.get(), Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(WaitUntil([&] { return Status() == "Write succeeded"; }));
    EXPECT_EQ(sim.Eeprom(0x21), 0x5A);

    QTest::keyClick(dialog.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(WaitUntil([&] { return !RequestedAddresses(sim, OP_RESET).empty(); }));

    QTest::keyClick(dialog.get(), Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(WaitUntil([&] { return !dialog->isVisible(); }));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MemoryDlgTest, TheTemplateGivesEveryControlItsOwnRoomAndIdentifier)
{
    Open(ViewerMode::ReadFlash);
    // Equal minimum and maximum sizes mean that the dialog cannot be resized.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(dialog->size(), QSize(357, 169)); // 238 x 104 dialog units
    EXPECT_EQ(dialog->font().family(), DialogFont().family());
    EXPECT_EQ(dialog->font().pixelSize(), DialogFont().pixelSize());

    std::map<int, QWidget*> controls;
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        const QVariant id = child->property(kControlIdProperty);
        // Widgets without an identifier are not controls of the template and are left out of the
        // count and the overlap check.
        if (!id.isValid())
            continue;
        EXPECT_GE(id.toInt(), 1000);
        EXPECT_LE(id.toInt(), 1100);
        // emplace reports false when the identifier is already in the map, which is how a
        // duplicate shows.
        EXPECT_TRUE(controls.emplace(id.toInt(), child).second) << "id " << id.toInt();
    }
    // Five mode buttons, four fields, four labels, three push buttons and the status line.
    EXPECT_EQ(controls.size(), 5u + 4u + 4u + 3u + 1u);
    for (const auto& [id, control] : controls) {
        EXPECT_TRUE(dialog->rect().contains(control->geometry())) << "id " << id;
        for (const auto& [otherId, other] : controls) {
            // Takes each pair once and keeps a control from being compared with itself.
            if (otherId > id) {
                EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                    << id << " and " << otherId;
            }
        }
    }

    // The longest text each control gets fits it.
    const auto fits = [](const QWidget& control, const QString& text, int room) {
        QString plain = text;
        // The & marks the mnemonic and is not drawn, so it must not count towards the width.
        plain.remove('&');
        return control.fontMetrics().horizontalAdvance(plain) <= room;
    };
    for (ViewerMode mode : kViewerModes) {
        QRadioButton& button = ModeButton(mode);
        // The size hint of a radio button includes its indicator, which the width of the text
        // alone would miss.
        EXPECT_LE(button.sizeHint().width(), button.width()) << button.text().toStdString();
    }
    for (const char* text : {"Address Low", "Address High", "Data Low", "Data High", "Data 1"})
        for (std::size_t i = 0; i < kViewerFields; ++i)
            EXPECT_TRUE(fits(Label(i), text, Label(i).width())) << text;
    // Each button is tried with all four texts, though only the first one changes its own; 12
    // pixels are kept back from the text.
    for (int id : {ids::kReadWrite, ids::kReset, ids::kExit})
        for (const char* text : {"&Read", "&Write", "Re&set", "E&xit"})
            EXPECT_TRUE(fits(Button(id), text, Button(id).width() - 12)) << text;
    // The longest Ram line belongs to the highest address: 255 + 2 = 257 is shown as 0x101, one
    // digit more than a byte takes.
    QLabel& status = Control<QLabel>(ids::kStatusLine);
    EXPECT_EQ(status.alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_TRUE(
        fits(status, "Ram address 0xFF - 0x101 (255 - 257) = 0xFF 0xFF 0xFF", status.width()));
    EXPECT_TRUE(fits(status, "Flash address 0xFFFF (65535) = 0xFFFF (65535)", status.width()));
    // The widest text the dialog itself writes into a field has four characters; 10 pixels of the
    // field's width are kept back from it.
    for (std::size_t i = 0; i < kViewerFields; ++i)
        EXPECT_TRUE(fits(Field(i), "0xFF", Field(i).width() - 10));
}
