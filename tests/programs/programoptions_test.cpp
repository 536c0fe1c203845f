// --help and --version anywhere among any program's arguments, and the
// usage for an option the program does not know.
#include "tests/support/childprocess.h"
#include "tests/support/withoutvariables.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The name is also the text each program must print in its version, usage and error lines.
struct Program {
    std::string name;
    std::string path;
};

// "name=path,name=path" as the build passes them.
std::vector<Program> Programs()
{
    std::vector<Program> programs;
    std::istringstream list(DYNASKOP_PROGRAMS);
    std::string entry;
    while (std::getline(list, entry, ',')) {
        // Splits at the first equals sign, so a path may hold more of them: a=b=c gives the name a
        // and the path b=c.
        const std::size_t eq = entry.find('=');
        programs.push_back({entry.substr(0, eq), entry.substr(eq + 1)});
    }
    return programs;
}

// A status of -2 means the program never started. RunProgram puts in -3 when Wait gives no value
// within its 20000 limit, so neither can pass for the 0 or 2 the tests expect.
struct Outcome {
    int status = -2;
    std::string out;
    std::string err;
};

Outcome RunProgram(const Program& program, const std::vector<std::string>& args)
{
    // Optional, so that the child can be started inside the block, while the variables are gone,
    // and still be used after it.
    std::optional<testsupport::ChildProcess> child;
    {
        // Nothing here may need a display: the window's program answers
        // these before it looks for one.
        const testsupport::WithoutVariables none({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
        child.emplace(program.path, args);
    }
    Outcome outcome;
    if (!child->Started())
        return outcome;
    outcome.status = child->Wait(20000).value_or(-3);
    outcome.out = child->Stdout();
    outcome.err = child->Stderr();
    return outcome;
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0;
}

class ProgramOptionsTest : public testing::TestWithParam<Program> {};

} // namespace

TEST_P(ProgramOptionsTest, HelpAndVersionAnywhereAnswerAndExitZero)
{
    const Program& program = GetParam();
    // The newline closes the version: a longer number that merely begins the same does not match.
    const std::string version = program.name + " " + DYNASKOP_PROJECT_VERSION + "\n";
    const std::string usage = "Usage: " + program.name;
    const struct {
        std::vector<std::string> args;
        std::string outStart;
    } cases[] = {
        {{"--version"}, version},
        {{"--no-such-option", "--port", "x", "--version"}, version},
        {{"--help"}, usage},
        {{"-h"}, usage},
        {{"--no-such-option", "--help"}, usage},
        {{"--version", "--help"}, version},
    };
    // The first request wins, as in FindInfoRequest, and an unknown option beside it must leave no
    // complaint on stderr.
    for (const auto& c : cases) {
        const Outcome r = RunProgram(program, c.args);
        EXPECT_EQ(r.status, 0) << c.args.back() << ": " << r.err;
        EXPECT_TRUE(StartsWith(r.out, c.outStart)) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST_P(ProgramOptionsTest, AnUnknownOptionGetsTheUsageOnStderrAndExitTwo)
{
    const Program& program = GetParam();
    for (const std::string option : {"--no-such-option", "-Z"}) {
        // The error must name the option as it was typed, and stdout stays empty so that a caller
        // reading it gets no usage text by mistake.
        const Outcome r = RunProgram(program, {option});
        EXPECT_EQ(r.status, 2) << option;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(StartsWith(r.err, program.name + ": unknown option '" + option + "'")) << r.err;
        // dynaskop-cli keeps its reasons to one line, with the usage in it.
        EXPECT_NE(r.err.find("sage: " + program.name + " ["), std::string::npos) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramOptionsTest, testing::ValuesIn(Programs()),
                         [](const testing::TestParamInfo<Program>& p) {
                             // Test names may not hold a hyphen, so dynaskop-cli becomes
                             // dynaskopcli. Names that differ only in hyphens would clash.
                             std::string name;
                             for (char c : p.param.name)
                                 if (c != '-')
                                     name += c;
                             return name;
                         });
