// The About box of the Windows build reads the version record that
// dynaskop.exe carries in its own file, as Windows shows it in the file's
// properties.
#include "dialogs/aboutdlg.h"
#include "dialogs/versionrecord.h"

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The window's tests run offscreen, with the fonts of the Wine prefix's
// QT_QPA_FONTDIR.
class OffscreenApplication : public testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "windows_window_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

const testing::Environment* const kApplication =
    testing::AddGlobalTestEnvironment(new OffscreenApplication);

} // namespace

TEST(AboutRecord, TheBoxShowsTheVersionRecordOfTheProgramsFile)
{
    CAboutDlg about(QString::fromUtf8(DYNASKOP_GUI_EXE), nullptr);
    // The project's version a.b.0.d shows as va.b (build d).
    EXPECT_EQ(about.VersionLine(), QStringLiteral("Korvane Motor Control Monitor v%1.%2 (build %3)")
                                       .arg(DYNASKOP_VERSION_MAJOR)
                                       .arg(DYNASKOP_VERSION_MINOR)
                                       .arg(DYNASKOP_VERSION_TWEAK));
    EXPECT_EQ(about.LegalLine().toStdString(), DYNASKOP_LEGAL_COPYRIGHT);
}

TEST(AboutRecord, AProgramReadsItsOwnFile)
{
    EXPECT_EQ(CVersionRecord::ProgramRecord(), QCoreApplication::applicationFilePath());
    CVersionRecord gui;
    ASSERT_TRUE(gui.Load(QString::fromUtf8(DYNASKOP_GUI_EXE)));
    EXPECT_EQ(gui.Query(QStringLiteral("\\StringFileInfo\\040904B0\\OriginalFilename")),
              QStringLiteral("dynaskop.exe"));
}
