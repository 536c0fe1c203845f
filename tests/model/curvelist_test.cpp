// The curve list: the four built-in tables as typed in, and recognising a
// table read from the controller.
#include "model/builtincurves.h"
#include "model/curvelist.h"
#include "model/throttletable.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace {

struct BuiltIn {
    const char* name;
    const ThrottleCurve::Table* table;
    int sum;
};

// The order matters: entry i - 1 here is compared with curve i of CurveList, whose index 0 is
// Custom.
const BuiltIn kBuiltIns[] = {
    {"Linear", &kLinearTable, 31225},
    {"SCurve", &kSCurveTable, 32231},
    {"Progressive", &kProgressiveTable, 21737},
    {"Inductive", &kInductiveTable, 28960},
};

} // namespace

TEST(BuiltInCurves, HaveTheirChecksumsAndShape)
{
    for (const BuiltIn& b : kBuiltIns) {
        SCOPED_TRACE(b.name);
        const ThrottleCurve::Table& t = *b.table;
        // The int start value makes the addition run in int. Two typing errors that cancel out
        // would pass the sum, so the checks below also require that the values never fall.
        EXPECT_EQ(std::accumulate(t.begin(), t.end(), 0), b.sum);
        EXPECT_EQ(t.front(), 0);
        EXPECT_EQ(t[254], 255);
        EXPECT_EQ(t[255], 255);
        for (std::size_t i = 1; i < t.size(); ++i)
            EXPECT_LE(t[i - 1], t[i]) << "entry " << i;
    }
}

// Landmarks of each curve, as its description gives them.
TEST(BuiltInCurves, PassThroughTheirLandmarks)
{
    struct Point {
        const ThrottleCurve::Table* table;
        std::size_t entry;
        int value;
    };
    // Two of the points mark the ends of the straight part of "Linear": 37 - 7 = 30 and 245 - 7 =
    // 238. At 252 and 253 the output has caught up with the input.
    for (const Point& p :
         {Point{&kLinearTable, 1, 10}, Point{&kLinearTable, 5, 14}, Point{&kLinearTable, 37, 30},
          Point{&kLinearTable, 245, 238}, Point{&kLinearTable, 252, 252},
          Point{&kLinearTable, 253, 253}, Point{&kSCurveTable, 1, 10}, Point{&kSCurveTable, 16, 44},
          Point{&kSCurveTable, 74, 100}, Point{&kSCurveTable, 175, 145},
          Point{&kProgressiveTable, 2, 0}, Point{&kProgressiveTable, 10, 8},
          Point{&kProgressiveTable, 128, 69}, Point{&kInductiveTable, 1, 10},
          Point{&kInductiveTable, 15, 29}, Point{&kInductiveTable, 96, 72},
          Point{&kInductiveTable, 159, 130}})
        EXPECT_EQ((*p.table)[p.entry], p.value) << "entry " << p.entry;
    // In its long middle stretch "Linear" is the input less seven.
    for (std::size_t i = 38; i <= 245; ++i)
        EXPECT_EQ(kLinearTable[i], i - 7) << "entry " << i;
}

// Fixes the index of every curve and checks that At, IndexOf, Find and the named accessors agree
// on the same objects. Find wants the exact name, case included, and gives null otherwise; Custom
// starts as all zeros.
TEST(CurveList, HoldsCustomThenTheFourBuiltInCurves)
{
    const CurveList curves;
    ASSERT_EQ(CurveList::kCount, 5u);
    const char* const names[] = {"Custom", "Linear", "SCurve", "Progressive", "Inductive"};
    for (std::size_t i = 0; i < CurveList::kCount; ++i) {
        EXPECT_EQ(curves.At(i).Name(), names[i]);
        EXPECT_EQ(curves.IndexOf(curves.At(i)), static_cast<int>(i));
        EXPECT_EQ(curves.Find(names[i]), &curves.At(i));
    }
    EXPECT_EQ(&curves.Custom(), &curves.At(0));
    EXPECT_EQ(&curves.Linear(), &curves.At(1));
    EXPECT_EQ(&curves.SCurve(), &curves.At(2));
    EXPECT_EQ(&curves.Progressive(), &curves.At(3));
    EXPECT_EQ(&curves.Inductive(), &curves.At(4));
    for (std::size_t i = 1; i < CurveList::kCount; ++i)
        EXPECT_EQ(curves.At(i).Values(), *kBuiltIns[i - 1].table);
    EXPECT_EQ(curves.Custom().Values(), ThrottleCurve::Table{});
    EXPECT_EQ(curves.Find("S-Curve"), nullptr);
    EXPECT_EQ(curves.Find("linear"), nullptr);
}

TEST(CurveList, EntriesAreToldApartByIdentityNotByContent)
{
    CurveList curves;
    const CurveList other;
    curves.CustomValues() = kLinearTable;
    EXPECT_EQ(curves.Custom().Values(), curves.Linear().Values());
    EXPECT_NE(&curves.Custom(), &curves.Linear());
    // The other list's "Linear" has the same content but is a different object, so it has no index
    // in this list.
    EXPECT_EQ(curves.IndexOf(other.Linear()), -1);
}

TEST(CurveList, RecognisesEachBuiltInCurve)
{
    CurveList curves;
    for (std::size_t i = 1; i < CurveList::kCount; ++i) {
        // Custom now equals the built-in curve, and Recognise must return the built-in one, not
        // the custom entry that holds the copy.
        curves.CustomValues() = curves.At(i).Values();
        EXPECT_EQ(&curves.Recognise(), &curves.At(i)) << curves.At(i).Name();
    }
}

TEST(CurveList, OneEntryOffIsCustom)
{
    CurveList curves;
    // Both ends and the middle are tried, so a comparison that skips the first or last entries
    // would be noticed.
    for (const std::size_t entry : {0u, 1u, 128u, 254u, 255u}) {
        for (std::size_t i = 1; i < CurveList::kCount; ++i) {
            ThrottleCurve::Table table = curves.At(i).Values();
            // Flipping the lowest bit changes any value by exactly one and stays within a byte: 0
            // becomes 1 and 255 becomes 254, where adding one would wrap to 0.
            table[entry] = static_cast<uint8_t>(table[entry] ^ 0x01);
            curves.CustomValues() = table;
            EXPECT_EQ(&curves.Recognise(), &curves.Custom())
                << curves.At(i).Name() << " off at " << entry;
            // Recognise must leave the table as it was read, even when it matches nothing.
            EXPECT_EQ(curves.Custom().Values(), table);
        }
    }
}

TEST(CurveList, ClearedCustomIsCustomAndBuiltInsStayAsTheyAre)
{
    CurveList curves;
    curves.CustomValues() = kInductiveTable;
    curves.ClearCustom();
    EXPECT_EQ(curves.Custom().Values(), ThrottleCurve::Table{});
    // An all-zero table cannot equal a built-in one, since each of those ends in 255.
    EXPECT_EQ(&curves.Recognise(), &curves.Custom());
    EXPECT_EQ(curves.Inductive().Values(), kInductiveTable);
}

// The value fills the low byte, so 10 gives 0x340A, and the largest value, 255, must not spill
// into the high byte.
TEST(ThrottleTable, WordsCarry0x34AboveTheValue)
{
    EXPECT_EQ(ThrottleTable::Word(0), 0x3400);
    EXPECT_EQ(ThrottleTable::Word(10), 0x340A);
    EXPECT_EQ(ThrottleTable::Word(255), 0x34FF);
}
