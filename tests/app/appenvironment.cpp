// One QApplication for the whole test program, on the offscreen platform,
// with a settings directory and a runtime directory of its own so that no
// test touches the user's settings.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string MakePrivateDirectory(const char* name)
{
    std::string pattern = ::testing::TempDir() + "dynaskop-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern; // mkdtemp makes it 0700, as a runtime directory must be
}

class AppEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        m_config = MakePrivateDirectory("config");
        m_runtime = MakePrivateDirectory("runtime");
        ASSERT_FALSE(m_config.empty());
        ASSERT_FALSE(m_runtime.empty());
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }

    void TearDown() override
    {
        m_app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_config, ignored);
        std::filesystem::remove_all(m_runtime, ignored);
    }

private:
    int m_argc = 1;
    char m_name[16] = "app_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::string m_config;
    std::string m_runtime;
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] const testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace
