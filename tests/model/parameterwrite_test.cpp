// The cells that take a Control Panel parameter from one stored value to
// another, as the page, `set` and a restore write them.
#include "model/parametertable.h"
#include "model/parameterwrite.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

struct WriteCase {
    ParameterId id;
    // Empty stands for a stored value that is not known, which is different from a known 0.
    std::optional<uint16_t> from;
    uint16_t to;
    // The expected cells as address and byte, compared as a vector, so a right set of writes in
    // the wrong order fails too. An empty list means nothing is to be written.
    std::vector<CellWrite> writes;
};

// googletest finds this operator through the namespace of WriteCase and uses it to describe a
// failing case, such as "100 to 80" after the parameter's label.
std::ostream& operator<<(std::ostream& os, const WriteCase& c)
{
    os << GetParameter(c.id).Label() << " ";
    if (c.from)
        os << *c.from;
    else
        os << "unknown";
    return os << " to " << c.to;
}

class ParameterWritesTest : public testing::TestWithParam<WriteCase> {};

TEST_P(ParameterWritesTest, WritesTheCellsThatDifferLowFirst)
{
    const WriteCase& c = GetParam();
    EXPECT_EQ(ParameterWrites(GetParameter(c.id), c.from, c.to), c.writes);
}

constexpr ParameterId kCurrent = ParameterId::MaxOutputCurrent;
constexpr ParameterId kUnder = ParameterId::UnderVoltage;
constexpr ParameterId kOver = ParameterId::OverVoltage;

// The two-cell parameters are compared byte by byte. 0x12C to 0x22C leaves the low byte 0x2C
// alone, so only cell 17 is written, while 0x100 to 0x0FF is a step of one that changes both
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, ParameterWritesTest,
    testing::Values(WriteCase{kCurrent, 100, 80, {{4, 80}}}, WriteCase{kCurrent, 80, 80, {}},
                    WriteCase{kCurrent, std::nullopt, 80, {{4, 80}}},
                    WriteCase{ParameterId::ThrottleUpRate, 5, 0, {{9, 0}}},
                    WriteCase{ParameterId::ThrottleDownRate, 10, 15, {{10, 15}}},
                    WriteCase{ParameterId::BrakeCurrent, std::nullopt, 0, {{11, 0}}},
                    WriteCase{kUnder, 0x0C8, 0x0D2, {{7, 0xD2}}},
                    WriteCase{kUnder, 0x0C8, 0x113, {{7, 0x13}, {8, 0x01}}},
                    WriteCase{kUnder, 0x100, 0x0FF, {{7, 0xFF}, {8, 0x00}}},
                    WriteCase{kOver, 0x12C, 0x22C, {{17, 0x02}}},
                    WriteCase{kOver, 0x12C, 0x12C, {}},
                    // Not knowing what the controller holds, both cells go,
                    // a high byte of 0 too.
                    WriteCase{kOver, std::nullopt, 0x12C, {{16, 0x2C}, {17, 0x01}}},
                    WriteCase{kUnder, std::nullopt, 0x0C8, {{7, 0xC8}, {8, 0x00}}}));

} // namespace
