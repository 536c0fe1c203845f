// One QApplication for the whole test program, on the offscreen platform,
// with private runtime and configuration directories so that no test
// touches the user's settings.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

QtMessageHandler g_defaultHandler = nullptr;

// The offscreen platform says this each time a message box is laid out; it
// tells nothing about the code under test.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    g_defaultHandler(type, context, message);
}

std::string PrivateDirectory(const char* name)
{
    std::string pattern = ::testing::TempDir() + "dynaskop-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        m_runtime = PrivateDirectory("runtime");
        m_config = PrivateDirectory("config");
        ASSERT_FALSE(m_runtime.empty());
        ASSERT_FALSE(m_config.empty());
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        g_defaultHandler = qInstallMessageHandler(QuietHandler);
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }

    void TearDown() override
    {
        m_app.reset();
        qInstallMessageHandler(g_defaultHandler);
        std::error_code ignored;
        std::filesystem::remove_all(m_runtime, ignored);
        std::filesystem::remove_all(m_config, ignored);
    }

private:
    int m_argc = 1;
    char m_name[16] = "window_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::string m_runtime;
    std::string m_config;
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
