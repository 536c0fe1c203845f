// One QApplication for the whole test program, on the offscreen platform,
// with private runtime and configuration directories so that no test
// touches the user's settings.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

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

std::unique_ptr<QTemporaryDir> PrivateDirectory(const char* name)
{
    return std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/dynaskop-") +
                                           QLatin1String(name) + QStringLiteral("-XXXXXX"));
}

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_runtime = PrivateDirectory("runtime");
        m_config = PrivateDirectory("config");
        ASSERT_TRUE(m_runtime->isValid());
        ASSERT_TRUE(m_config->isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
        g_defaultHandler = qInstallMessageHandler(QuietHandler);
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }

    void TearDown() override
    {
        m_app.reset();
        qInstallMessageHandler(g_defaultHandler);
        m_runtime.reset();
        m_config.reset();
    }

private:
    int m_argc = 1;
    char m_name[16] = "window_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
