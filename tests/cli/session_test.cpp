// A session opens its port with the line the options name: the frame and
// the handshake are on the line before the first request goes out.
#include "cli/invocation.h"
#include "cli/session.h"
#include "sim/simcontroller.h"
#include "tests/support/memorylog.h"

#include <gtest/gtest.h>

namespace {

TEST(Session, OpensThePortWithTheLineAndHandshakeOfTheOptions)
{
    sim::SimController sim;
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    // What a pty keeps: 8 data bits without parity, but either stop bits
    // and every handshake.
    struct Case {
        std::vector<std::string> options;
        uint8_t stopBits;
        bool outXonXoff;
        uint8_t rtsControl;
    };
    const Case cases[] = {
        {{"--line", "8N2", "--handshake", "both"}, 2, true, 2},
        {{"--handshake", "xonxoff"}, 0, true, 0},
        {{"--line", "8n2", "--handshake", "rts"}, 2, false, 2},
        {{}, 0, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--baud", "19200", "info"});
        const Invocation inv = ParseInvocation(args);
        MemoryLog log;
        CSession session(inv.link, sim.SlavePath(), log, nullptr);
        LineSettings line;
        ASSERT_TRUE(session.Link().Port().GetLineSettings(line));
        const std::string name = testing::PrintToString(c.options);
        EXPECT_EQ(line.baudRate, 19200u) << name;
        EXPECT_EQ(line.byteSize, 8) << name;
        EXPECT_EQ(line.parity, 0) << name;
        EXPECT_EQ(line.stopBits, c.stopBits) << name;
        EXPECT_EQ(line.outXonXoff, c.outXonXoff) << name;
        EXPECT_EQ(line.rtsControl, c.rtsControl) << name;
    }
}

} // namespace
