// The About box of the Windows build reads the version record that
// dynaskop.exe carries in its own file, as Windows shows it in the file's
// properties.
#include "dialogs/aboutdlg.h"
#include "dialogs/versionrecord.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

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
