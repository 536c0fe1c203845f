// What the main window and the application's dialogs tell the technician
// and a screen reader, one table per window: names, the order Tab takes,
// the Alt+letters that clash, and the default and cancel buttons.
#include "app/commandids.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/portdlg.h"
#include "dialogs/programdlg.h"
#include "dialogs/upgradedlg.h"
#include "pages/propsheet.h"
#include "tests/app/framefixture.h"
#include "tests/support/helpcheck.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using apptest::FrameTest;
using helpcheck::Named;

namespace {

struct DialogCase {
    const char* dialog;
    int command;
    std::vector<Named> names;
    std::vector<ControlKey> tabOrder;
    std::vector<std::string> clashes;
    ControlKey defaultButton;
};

const DialogCase kDialogs[] = {
    {"About",
     command::kAbout,
     {{"versionLabel", "Version"}, {"legalLabel", "Copyright"}, {"okButton", "OK"}},
     {"okButton"},
     {},
     "okButton"},
    {"SerialPortProperties",
     command::kPort,
     {{CPortDlg::kPortIds[0], "Com1"},
      {CPortDlg::kPortIds[3], "Com4"},
      {CPortDlg::kPortIds[4], "Other port"},
      {CPortDlg::kBaudLabelId, "Baud rate"},
      {CPortDlg::kBaudSliderId, "Baud rate"},
      {CPortDlg::kHandshakeIds[1], "Xon/Xoff"},
      {CPortDlg::kParityIds[2], "Even"},
      {CPortDlg::kDataBitsIds[3], "8"},
      {CPortDlg::kStopBitsIds[1], "2"},
      {CPortDlg::kOkId, "OK"},
      {CPortDlg::kCancelId, "Cancel"}},
     {1000, 1001, 1002, 1003, 1004, 1005, 1031, 1010, 1011, 1012, 1013,
      1020, 1021, 1022, 1040, 1041, 1042, 1043, 1050, 1051, 1,    2},
     // The group titles are fixed: Alt+P goes to one and then the other.
     {"P: &Parity, &Port"},
     CPortDlg::kOkId},
    {"ProgramSettings",
     command::kProgram,
     {{CProgramDlg::kFieldIds[0], "Logging Level  (0 - 5)"},
      {CProgramDlg::kFieldIds[1], "Write Delay  (milliseconds)"},
      {CProgramDlg::kFieldIds[2], "Number of Retries"},
      {CProgramDlg::kFieldIds[3], "Retry Delay (milliseconds)"},
      {CProgramDlg::kFieldIds[4], "Reset Delay (milliseconds)"},
      {CProgramDlg::kOkId, "OK"},
      {CProgramDlg::kCancelId, "Cancel"}},
     {1060, 1061, 1062, 1063, 1064, 1, 2},
     {},
     CProgramDlg::kOkId},
};

class DialogHelpTest : public FrameTest, public testing::WithParamInterface<DialogCase> {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        StoreSimPort();
        StartAndRefresh();
    }

    void WithDialog(const std::function<void(QDialog&)>& action)
    {
        WithDialogOf<QDialog>(GetParam().command, [&](QDialog& dialog) {
            action(dialog);
            // Escape is the cancel button of every one of them.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible()) << "Escape did not close it";
            if (dialog.isVisible())
                dialog.reject();
        });
    }
};

TEST_P(DialogHelpTest, EveryControlHasItsNameAndHelp)
{
    WithDialog([](QDialog& dialog) { helpcheck::ExpectNamesAndHelp(dialog, GetParam().names); });
}

TEST_P(DialogHelpTest, TabGoesThroughTheControlsInTheirOrder)
{
    WithDialog([](QDialog& dialog) {
        const std::vector<ControlKey>& order = GetParam().tabOrder;
        EXPECT_EQ(helpcheck::TabOrder(dialog, order.front()), helpcheck::Keys(order));
    });
}

TEST_P(DialogHelpTest, NoTwoControlsShareAnAltLetterUnlessTheTextsDo)
{
    WithDialog([](QDialog& dialog) {
        EXPECT_EQ(helpcheck::Clashes(helpcheck::Mnemonics(dialog)), GetParam().clashes);
    });
}

TEST_P(DialogHelpTest, EnterGoesToTheDefaultButton)
{
    WithDialog([](QDialog& dialog) {
        auto* button =
            qobject_cast<QPushButton*>(FindHelpControl(dialog, GetParam().defaultButton));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isDefault());
        for (QPushButton* other : dialog.findChildren<QPushButton*>()) {
            if (other != button) {
                EXPECT_FALSE(other->isDefault()) << helpcheck::KeyOf(*other);
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogHelpTest, testing::ValuesIn(kDialogs),
                         [](const testing::TestParamInfo<DialogCase>& param) {
                             return std::string(param.param.dialog);
                         });

// Alt+letter in the port dialog takes the focus into the group whose title
// has the letter; the two groups that share P take it in turn.
struct GroupKey {
    Qt::Key key;
    const char* groups[2]; // where the first and the second press go
};

const GroupKey kGroupKeys[] = {
    {Qt::Key_H, {"handshakeBox", "handshakeBox"}}, {Qt::Key_B, {"baudBox", "baudBox"}},
    {Qt::Key_D, {"dataBitsBox", "dataBitsBox"}},   {Qt::Key_S, {"stopBitsBox", "stopBitsBox"}},
    {Qt::Key_P, {"portBox", "parityBox"}},
};

class PortDlgKeysTest : public FrameTest {};

TEST_F(PortDlgKeysTest, AnAltLetterTakesTheFocusIntoItsGroup)
{
    StoreSimPort();
    StartAndRefresh();
    WithDialogOf<QDialog>(command::kPort, [](QDialog& dialog) {
        // The letters work in the application's active window. The window
        // system's activation comes late on a loaded machine, with the main
        // window still the active one, so the dialog is made active here.
        const auto activate = [&dialog] {
            QApplication::setActiveWindow(&dialog);
            return QApplication::activeWindow() == &dialog;
        };
        const auto groupOfFocus = [&dialog]() -> std::string {
            QWidget* focus = dialog.focusWidget();
            for (QWidget* w = focus; w && w != &dialog; w = w->parentWidget())
                if (w->objectName().endsWith(QStringLiteral("Box")))
                    return w->objectName().toStdString();
            return focus ? "outside a group: " + helpcheck::KeyOf(*focus) : "nothing";
        };
        for (const GroupKey& row : kGroupKeys) {
            ASSERT_TRUE(activate());
            FindHelpControl(dialog, CPortDlg::kOkId)->setFocus();
            for (const char* group : row.groups) {
                ASSERT_TRUE(activate());
                QTest::keyClick(&dialog, row.key, Qt::AltModifier);
                EXPECT_EQ(groupOfFocus(), group) << QKeySequence(row.key).toString().toStdString();
            }
        }
        dialog.reject();
    });
}

// The main window: its menus and the page in front share the Alt letters.
struct PageMnemonics {
    int page;
    std::vector<std::string> clashes;
};

const PageMnemonics kPages[] = {
    // "&Set" and "&Settings" are both fixed texts; the window gives the
    // letter to the page's button while it is enabled, else to the menu.
    {0, {"S: &Set, &Settings"}},
    {1, {"S: &Set, &Settings"}},
    {2, {"S: &Settings, &Start"}},
};

class MainWindowHelpTest : public FrameTest {};

TEST_F(MainWindowHelpTest, EachMenuHasItsOwnLettersAndThePagesShareOnlyTheFixedOnes)
{
    StoreSimPort();
    StartAndRefresh();
    std::map<QChar, QStringList> menuBar;
    for (QAction* menu : frame->menuBar()->actions()) {
        if (!menu->isVisible() || menu->text().isEmpty())
            continue;
        if (const QChar letter = helpcheck::MnemonicOf(menu->text()); !letter.isNull())
            menuBar[letter] << menu->text();
        std::map<QChar, QStringList> items;
        for (QAction* item : menu->menu()->actions())
            if (item->isVisible())
                if (const QChar letter = helpcheck::MnemonicOf(item->text()); !letter.isNull())
                    items[letter] << item->text();
        EXPECT_EQ(helpcheck::Clashes(items), std::vector<std::string>{})
            << menu->text().toStdString();
    }
    EXPECT_EQ(helpcheck::Clashes(menuBar), std::vector<std::string>{});

    for (const PageMnemonics& row : kPages) {
        QWidget* page = frame->Sheet().widget(row.page);
        ASSERT_NE(page, nullptr);
        std::map<QChar, QStringList> claims = helpcheck::Mnemonics(*page);
        for (const auto& [letter, texts] : menuBar)
            claims[letter] << texts;
        EXPECT_EQ(helpcheck::Clashes(claims), row.clashes) << row.page;
    }
}

class UpgradeDlgHelpTest : public FrameTest {};

TEST_F(UpgradeDlgHelpTest, TheProgressDialogNamesItsPartsAndCancelsOnEscape)
{
    StoreSimPort();
    StartAndRefresh();
    CUpgradeDlg dialog(frame.data(), &frame->Sheet(), QStringLiteral("Writing Throttle Table..."),
                       0, 256);
    const Named names[] = {{CUpgradeDlg::kMessageId, "Operation"},
                           {CUpgradeDlg::kBarId, "Progress"},
                           {CUpgradeDlg::kCancelId, "Cancel"}};
    helpcheck::ExpectNamesAndHelp(dialog, names);
    EXPECT_EQ(helpcheck::Clashes(helpcheck::Mnemonics(dialog)), std::vector<std::string>{});
    EXPECT_FALSE(dialog.IsCancelled());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.IsCancelled());
}

} // namespace
