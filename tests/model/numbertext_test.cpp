// Numbers as the tool writes them, and reads back what it wrote, with a
// decimal point under every locale.
#include "model/numbertext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(NumberText, RoundsAsPrintfAndReadsItsOwnTextBack)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // 0.05 is stored slightly above its decimal value and rounds up to 0.1; 0.25 is an exact tie
    // and goes to the even digit, 0.2. 59.97 carries into the whole part.
    for (const Case& c : {Case{17.0, 1, "17.0"}, Case{20.5163, 1, "20.5"}, Case{0.05, 1, "0.1"},
                          Case{0.25, 1, "0.2"}, Case{59.97, 1, "60.0"}, Case{3.14159, 3, "3.142"},
                          Case{7, 0, "7"}}) {
        EXPECT_EQ(FixedText(c.value, c.decimals), c.text) << c.value;
        EXPECT_EQ(FixedTextValue(c.text), std::stod(c.text)) << c.text;
    }
    EXPECT_EQ(FixedTextValue("none"), 0.0);
}

TEST(NumberText, KeepsItsPointUnderACommaLocale)
{
    // Kept as a string because a later setlocale may overwrite the returned text.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    // Both conversions run under the comma locale, and the old one is back before the checks.
    // 36.25 is another exact tie, so it gives 36.2.
    const std::string text = FixedText(36.25, 1);
    const double value = FixedTextValue("36.2");
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(text, "36.2");
    EXPECT_EQ(value, 36.2);
}

} // namespace
