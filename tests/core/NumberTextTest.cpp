// The one reader of the number a text starts with, in the forms the app reads: decimals (quotes and
// version texts), whole numbers clamped to their range (counts), and whole numbers that say when
// they lie beyond 64 bits (ids and push payloads).
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(NumberText, DecimalsAreTheLeadingNumberWithAPointWhateverFollows) {
    const std::pair<const char*, double> cases[] = {
        {"6.1.3", 6.1}, {"8.0", 8},  {"12", 12}, {"1.10", 1.1},        {"  -2.5x", -2.5},
        {"+3", 3},      {".5", 0.5}, {"7.", 7},  {"1e3 pieces", 1000}, {"2e", 2},
        {"", 0},        {"abc", 0},  {"-", 0},   {"5,94", 5},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_DOUBLE_EQ(NumberText::doubleValue(text), value) << text;
        EXPECT_FLOAT_EQ(NumberText::floatValue(text), float(value)) << text;
    }
    EXPECT_EQ(NumberText::doubleValue("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(NumberText::doubleValue("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(NumberText::doubleValue("1e-999"), 0);
}

TEST(NumberText, WholeNumbersClampOrSayTheyAreOutOfRange) {
    struct Case {
        const char* text;
        long clamped;
        std::optional<qint64> inRange;
    };
    const Case cases[] = {
        {"42abc", 42, 42},
        {" -7", -7, -7},
        {"+5", 5, 5},
        {"123456.78", 123456, 123456},
        {"x1", 0, 0},
        {"+", 0, 0},
        {"", 0, 0},
        {"9223372036854775807", std::numeric_limits<long>::max(), std::numeric_limits<qint64>::max()},
        {"9223372036854775808", std::numeric_limits<long>::max(), std::nullopt},
        {"-9223372036854775809", std::numeric_limits<long>::min(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberText::integerValue(c.text), c.clamped) << c.text;
        EXPECT_EQ(NumberText::integerInRange(c.text), c.inRange) << c.text;
    }
}

}  // namespace
