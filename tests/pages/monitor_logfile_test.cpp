// The monitor log's files: a new one for each start of logging, one that
// cannot be opened, and one whose line cannot be written.
#include "tests/pages/monitorfixture.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/lockedfolder.h"

TEST_F(MonitorPageTest, LogToFileOffAndOnStartsANewFileAndAFailedOpenIsReported)
{
    QCheckBox& logToFile = Control<QCheckBox>(ids::kLogToFile);
    Click(logToFile);
    Click(logToFile);
    Click(logToFile);
    EXPECT_EQ(LogLines(), std::vector<std::string>{kMonitorLogHeader});
    // The first file, holding its header, was moved aside, not appended to.
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator("Logs"))
        if (entry.path().filename() != "Monitor.log")
            others.push_back(entry.path().string());
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(LogLines(others[0]), std::vector<std::string>{kMonitorLogHeader});
    Click(logToFile);

    // No file can be made in the folder.
    std::filesystem::remove_all("Logs");
    std::filesystem::create_directory("Logs");
    LockedFolder locked("Logs");
    if (!locked.Ok())
        GTEST_SKIP() << "no way to lock a folder here";
    Click(logToFile);
    EXPECT_FALSE(logToFile.isChecked());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].startsWith("Logs/Monitor.log: "))
        << boxes.Texts()[0].toStdString();
}

TEST_F(MonitorPageTest, ALogLineThatCannotBeWrittenEndsLoggingAndIsToldOnce)
{
    ScratchDir::Write("Logs/Monitor.log", "the previous log\r\n");
    QCheckBox& logToFile = Control<QCheckBox>(ids::kLogToFile);
    Click(logToFile);
    std::vector<QString> outcomes;
    QObject::connect(page.get(), &CPage::Outcome,
                     [&](const QString& text) { outcomes.push_back(text); });
    Click(Control<QRadioButton>(ids::kIntervalButtons[0])); // Continuous
    Tick(G::BatteryVoltage);
    const std::size_t header = std::string(kMonitorLogHeader).size() + 2;
    const std::size_t line = 21 + 2 + 13 + 2; // "  ,,36.2,,," and the line end
    if (!FileSizeLimit::Applies())
        GTEST_SKIP() << "no limit on the size of a process's files here";
    {
        // The monitor log reaches the size the process may write: its
        // second line is cut there.
        const FileSizeLimit full(header + line + 5);
        Click(Button(ids::kStart));
        ASSERT_TRUE(WaitUntil([&] { return !logToFile.isChecked(); }));
    }
    const std::string failure = "Logs/Monitor.log: File too large";
    EXPECT_EQ(outcomes, std::vector<QString>{QString::fromStdString(failure)});
    EXPECT_EQ(log.Count(failure), 1u);
    // Polling goes on; the file keeps what it had up to the cut line.
    EXPECT_TRUE(page->IsPolling());
    const std::size_t reads = RamReads().size();
    ASSERT_TRUE(WaitUntil([&] { return RamReads().size() > reads + 2; }));
    Click(Button(ids::kStart));
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(ScratchDir::Read("Logs/Monitor.log").size(), header + line + 5);
    EXPECT_TRUE(boxes.Boxes().empty());
    // The previous log stays where it was moved to.
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator("Logs"))
        if (entry.path().filename() != "Monitor.log")
            others.push_back(ScratchDir::Read(entry.path().string()));
    EXPECT_EQ(others, std::vector<std::string>{"the previous log\r\n"});
}
