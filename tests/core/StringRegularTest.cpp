#include "core/StringRegular.h"

#include <gtest/gtest.h>

TEST(StringRegular, APhoneNumberIsElevenDigitsFrom13141518AndNothingAround) {
    const std::pair<const char*, bool> cases[] = {
        {"13800000001", true},     {"14700000000", true},
        {"15800000004", true},     {"18612345678", true},
        {"10800000001", false},    {"11800000001", false},
        {"12800000001", false},    {"16800000001", false},
        {"17800000001", false},    {"19800000001", false},
        {"1380000000", false},     {"138000000011", false},
        {" 13800000001", false},   {"13800000001 ", false},
        {"1380000000a", false},    {"", false},
        {"+8613800000001", false}, {"１３８００００００01", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(StringRegular::isPhoneNumber(QString::fromUtf8(text)), valid) << text;
}
