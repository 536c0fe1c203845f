// The model table: its rows, the counts derived from their volts, and the
// rule that turns a controller's model code into a row.
#include "model/modeltable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Expected limits are kept once per voltage class, and a table of pointers assigns a class to each
// known model code. ExpectClass compares a row with its class, whether the row comes from
// ModelTable, from LookupModel or from a ModelInfo built in the test. Volts are inputs to a row,
// and the four counts are results the row must work out from them, so both sides stand in the
// class as literal numbers.
struct ClassCase {
    const char* name;
    double underMin, underMax, overMin, overMax;
    int underSpan, overSpan, underMinCount, overMinCount;
};

const ClassCase k40_60{"40/60", 16.0, 40.0, 30.0, 60.0, 234, 292, 156, 292};
const ClassCase k40_90{"40/90", 16.0, 40.0, 30.0, 90.0, 234, 585, 156, 292};
const ClassCase k60_90{"60/90", 16.0, 60.0, 30.0, 90.0, 429, 585, 156, 292};
// At about 9.743 counts per volt, 8.5 V is 82.8 and rounds to 83, and the 7.5 V up to 16.0 V are
// 73.1 and round to 73.
const ClassCase k16_30{"16/30", 8.5, 16.0, 15.0, 30.0, 73, 146, 83, 146};

// The class of each known model, by code.
const ClassCase* const kClassOfCode[kKnownModels] = {
    &k40_60, &k40_60, &k40_60, &k40_90, &k40_60, &k40_60, &k40_60, &k60_90, &k16_30,
    &k40_60, &k40_60, &k40_60, &k40_60, &k40_60, &k40_60, &k40_60, &k40_60, &k40_60,
    &k40_60, &k40_60, &k40_60, &k40_60, &k40_60, &k40_60, &k60_90, &k60_90, &k60_90,
};

void ExpectClass(const ModelInfo& row, const ClassCase& expected)
{
    SCOPED_TRACE(std::string(row.Name()) + " as " + expected.name);
    // The volts are compared exactly, so a row has to give back the same doubles it was built
    // from.
    EXPECT_EQ(row.UnderVoltageMin(), expected.underMin);
    EXPECT_EQ(row.UnderVoltageMax(), expected.underMax);
    EXPECT_EQ(row.OverVoltageMin(), expected.overMin);
    EXPECT_EQ(row.OverVoltageMax(), expected.overMax);
    EXPECT_EQ(row.UnderVoltageSpan(), expected.underSpan);
    EXPECT_EQ(row.OverVoltageSpan(), expected.overSpan);
    EXPECT_EQ(row.UnderVoltageMinCount(), expected.underMinCount);
    EXPECT_EQ(row.OverVoltageMinCount(), expected.overMinCount);
}

} // namespace

TEST(ModelTable, HasTheKnownModelsInCodeOrderThenUnknown)
{
    const auto& table = ModelTable();
    // That is 27 known models and the unknown row, which must stay last because LookupModel falls
    // back to the back of the table.
    ASSERT_EQ(table.size(), 28u);
    for (int code = 0; code < kKnownModels; ++code) {
        const ModelInfo& row = table[static_cast<std::size_t>(code)];
        EXPECT_EQ(row.Code(), code);
        EXPECT_EQ(row.Name(), "ZL-" + std::to_string(100 + code));
        // A new known code needs its own entry in kClassOfCode. A list that is too short ends in
        // null pointers, which would be dereferenced here.
        ExpectClass(row, *kClassOfCode[code]);
    }
    EXPECT_EQ(table.back().Code(), 255);
    EXPECT_EQ(table.back().Name(), "UNKNOWN");
    ExpectClass(table.back(), k40_60);
}

TEST(ModelTable, EveryRowKeepsUnderVoltageLimitsBelowOverVoltageLimits)
{
    for (const ModelInfo& row : ModelTable()) {
        SCOPED_TRACE(row.Name());
        EXPECT_LE(row.UnderVoltageMin(), row.OverVoltageMin());
        EXPECT_LE(row.UnderVoltageMax(), row.OverVoltageMax());
    }
}

// The counts follow from the volts given to a row, whatever they are.
TEST(ModelInfo, DerivesItsCountsFromItsVolts)
{
    for (const ClassCase* c : {&k40_60, &k40_90, &k60_90, &k16_30}) {
        const ModelInfo row(99, "test", c->underMin, c->underMax, c->overMin, c->overMax);
        ExpectClass(row, *c);
    }
    // 10.0 V is 97.43 counts, 12.3 V is 119.84, 2.3 V is 22.41 and 7.7 V 75.02.
    const ModelInfo odd(1, "odd", 10.0, 12.3, 12.3, 20.0);
    EXPECT_EQ(odd.UnderVoltageMinCount(), 97);
    EXPECT_EQ(odd.OverVoltageMinCount(), 120);
    // A span is rounded from the difference in volts, not taken between rounded counts: 2.3 V is
    // 22.41 and gives 22, whereas 120 - 97 would give 23.
    EXPECT_EQ(odd.UnderVoltageSpan(), 22);
    EXPECT_EQ(odd.OverVoltageSpan(), 75);
}

TEST(LookupModel, KnownCodesSelectTheirOwnRow)
{
    for (int code = 0; code < kKnownModels; ++code) {
        const ModelInfo& row = LookupModel(static_cast<uint8_t>(code));
        // Comparing addresses shows that the lookup refers to the table's own row rather than a
        // copy, and that a known code is also its row's index.
        EXPECT_EQ(&row, &ModelTable()[static_cast<std::size_t>(code)]);
        EXPECT_EQ(row.Code(), code);
    }
    EXPECT_EQ(LookupModel(8).Name(), "ZL-108");
    EXPECT_EQ(LookupModel(26).Name(), "ZL-126");
}

TEST(LookupModel, EveryOtherCodeSelectsUnknown)
{
    // The range includes 255, the code carried by the unknown row itself.
    for (int code = kKnownModels; code <= 255; ++code) {
        const ModelInfo& row = LookupModel(static_cast<uint8_t>(code));
        EXPECT_EQ(&row, &ModelTable().back()) << code;
        EXPECT_EQ(row.Name(), "UNKNOWN");
    }
    ExpectClass(LookupModel(200), k40_60);
}
