/*
 * Opens serial lines that can't be had and checks that the port and the link built on it give the
 * same reason and both stay closed. The fixture supplies a scratch directory for wrong names and a
 * pty as a real tty. ExpectRefused tries each name first through CSerialPort and then through
 * CLink, while StillExclusive asks the kernel directly whether a holder's claim on the tty
 * survived. The last test needs no device and checks only the texts.
 */
#include "link/link.h"
#include "link/linkopenoutcome.h"
#include "link/portopenerror.h"
#include "link/serialport.h"
#include "tests/support/memorylog.h"
#include "tests/support/ptypair.h"
#include "tests/support/scratchdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// Stands outside the unnamed namespace because googletest finds it by argument-dependent lookup,
// which searches the namespace of PortOpenError.
static void PrintTo(PortOpenError e, std::ostream* os)
{
    *os << static_cast<int>(e) << " (\"" << PortOpenErrorText(e) << "\")";
}

namespace {

// Whether the tty at path still refuses everyone but root. Root opens it
// anyway, and then the flag can be read back.
bool StillExclusive(const std::string& path)
{
    // O_NOCTTY keeps the tty from becoming the test's controlling terminal, and O_NONBLOCK keeps
    // the open from waiting for a carrier.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY;
    int exclusive = 0;
    const bool read = ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    close(fd);
    return read && exclusive != 0;
}

class PortOpenTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running without its directory or pty.
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        ASSERT_TRUE(pty.Ok());
    }

    // The port's own answer and the link's must agree, and a refused open
    // leaves both closed.
    void ExpectRefused(const std::string& name, PortOpenError expected)
    {
        SCOPED_TRACE(name);
        CSerialPort port(name);
        // Filled beforehand to show that OpenDevice empties it when the error is not Other, rather
        // than leaving old text behind.
        std::string detail = "stale";
        EXPECT_EQ(port.OpenDevice(&detail), expected);
        EXPECT_FALSE(port.IsOpen());
        // Only the system's own words for Other; the rest say it themselves.
        EXPECT_EQ(detail.empty(), expected != PortOpenError::Other) << detail;

        MemoryLog log;
        CLink link(log);
        const LinkOpenOutcome outcome = link.Open(name);
        EXPECT_EQ(outcome.error, expected);
        EXPECT_FALSE(outcome.Opened());
        EXPECT_NE(outcome.Reason(), "");
        if (expected == PortOpenError::Other) {
            EXPECT_EQ(outcome.Reason(), outcome.detail);
        }
        EXPECT_FALSE(link.IsOpen());
        EXPECT_EQ(link.GetLineState(), LineState::Closed);
        // The name outlives the refusal, so the link can still say which port it failed to open.
        EXPECT_EQ(link.PortName(), name);
    }

    ScratchDir dir;
    PtyPair pty;
};

} // namespace

TEST_F(PortOpenTest, EachKindOfWrongNameGivesItsReason)
{
    const std::string file = dir.File("plain");
    ScratchDir::Write(file, "not a tty");
    const std::string loop = dir.File("loop");
    // A link to itself can't be resolved. That failure has no kind of its own and so comes out as
    // Other, with the system's words.
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);

    // A path that runs through a plain file counts as a missing device, while the file itself
    // exists and is merely not a serial line.
    const std::pair<std::string, PortOpenError> cases[] = {
        {dir.Path(), PortOpenError::NotSerialLine},
        {file, PortOpenError::NotSerialLine},
        {"/dev/null", PortOpenError::NotSerialLine},
        {dir.File("missing"), PortOpenError::NoSuchDevice},
        {file + "/below", PortOpenError::NoSuchDevice},
        {loop, PortOpenError::Other},
    };
    for (const auto& [name, expected] : cases)
        ExpectRefused(name, expected);
}

TEST_F(PortOpenTest, LineHeldByAnotherPortIsInUseAndStaysTheHolders)
{
    CSerialPort holder(pty.SlavePath());
    ASSERT_EQ(holder.OpenDevice(), PortOpenError::None);
    // A second open on the same object is told apart from a line held by someone else, and leaves
    // the first open standing.
    EXPECT_EQ(holder.OpenDevice(), PortOpenError::AlreadyOpen);
    EXPECT_TRUE(holder.IsOpen());

    ExpectRefused(pty.SlavePath(), PortOpenError::InUse);
    // The refused attempts must not have taken the holder's exclusive
    // claim on the tty with them.
    EXPECT_TRUE(holder.IsOpen());
    EXPECT_TRUE(StillExclusive(pty.SlavePath()));

    // Closing must give the claim up, or the next program would find the line busy.
    holder.Close();
    EXPECT_FALSE(StillExclusive(pty.SlavePath()));
}

TEST_F(PortOpenTest, LineTheUserMayNotOpenIsNoPermission)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root opens a device whatever its mode";
    // A plain file will do: permission is refused at the open, before it could turn out not to be
    // a tty.
    const std::string file = dir.File("locked");
    ScratchDir::Write(file, "");
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    ExpectRefused(file, PortOpenError::NoPermission);
}

TEST(PortOpenError, EveryFailureNamesItsOwnReason)
{
    const std::pair<PortOpenError, const char*> cases[] = {
        {PortOpenError::NoSuchDevice, "no such device"},
        {PortOpenError::InUse, "in use"},
        {PortOpenError::NoPermission, "permission"},
        {PortOpenError::NotSerialLine, "serial line"},
        {PortOpenError::AlreadyOpen, "already open"},
        {PortOpenError::Other, "cannot be opened"},
    };
    // Collects the texts so that two errors sharing one reason would leave the set smaller than
    // the table.
    std::set<std::string> texts;
    for (const auto& [error, words] : cases) {
        // With an empty detail even Other has something to say, the general text.
        const LinkOpenOutcome outcome{error, ""};
        EXPECT_NE(outcome.Reason().find(words), std::string::npos) << outcome.Reason();
        texts.insert(outcome.Reason());
    }
    EXPECT_EQ(texts.size(), std::size(cases));
    EXPECT_EQ(LinkOpenOutcome{}.Reason(), "");
    EXPECT_STREQ(PortOpenErrorText(PortOpenError::None), "");

    // The system's words replace the general text, but only for Other.
    const LinkOpenOutcome other{PortOpenError::Other, "Too many levels of symbolic links"};
    EXPECT_EQ(other.Reason(), "Too many levels of symbolic links");
    const LinkOpenOutcome inUse{PortOpenError::InUse, "Device or resource busy"};
    EXPECT_EQ(inUse.Reason(), PortOpenErrorText(PortOpenError::InUse));
}
