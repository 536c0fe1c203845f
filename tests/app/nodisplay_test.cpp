// The tool started where there is no display at all.
#include "app/displaycheck.h"
#include "tests/support/childprocess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Removes the variables for as long as the object lives; a child started
// meanwhile gets the environment without them.
class WithoutVariables {
public:
    explicit WithoutVariables(std::vector<std::string> names) : m_names(std::move(names))
    {
        for (const std::string& name : m_names) {
            const char* value = std::getenv(name.c_str());
            m_values.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name.c_str());
        }
    }
    ~WithoutVariables()
    {
        for (std::size_t i = 0; i < m_names.size(); ++i)
            if (m_values[i])
                setenv(m_names[i].c_str(), m_values[i]->c_str(), 1);
    }
    WithoutVariables(const WithoutVariables&) = delete;
    WithoutVariables& operator=(const WithoutVariables&) = delete;

private:
    std::vector<std::string> m_names;
    std::vector<std::optional<std::string>> m_values;
};

} // namespace

TEST(NoDisplay, TheToolSaysSoInOneLineAndHowToRunIt)
{
    std::optional<testsupport::ChildProcess> tool;
    {
        const WithoutVariables none({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
        tool.emplace(DYNASKOP_GUI_BINARY, std::vector<std::string>{});
    }
    ASSERT_TRUE(tool->Started());
    const std::optional<int> status = tool->Wait(20000);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 1);
    EXPECT_EQ(tool->Stderr(), std::string(kNoDisplayText) + "\n");
    EXPECT_EQ(tool->Stdout(), "");
}
