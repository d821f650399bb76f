/*
 * Table tests for StringRegular's two checks. A phone number must be exactly eleven ASCII digits
 * starting with 13, 14, 15 or 18, with no surrounding or inner blanks, no line break and no
 * full-width or Arabic-Indic digits. isNotEmpty treats text as empty when nothing is left once
 * blanks and line breaks are trimmed, including Unicode spaces and separators, while a zero-width
 * space counts as content.
 */
#include "core/StringRegular.h"

#include <gtest/gtest.h>

TEST(StringRegular, APhoneNumberIsElevenASCIIDigitsBeginningWith13Or14Or15Or18) {
    // Both an empty and a null QString appear, since Qt tells them apart and the check must refuse
    // each.
    const std::pair<QString, bool> cases[] = {
        {"13800000001", true},
        {"14712345678", true},
        {"15011112222", true},
        {"18912345678", true},
        {"10012345678", false},
        {"11012345678", false},
        {"12812345678", false},
        {"16612345678", false},
        {"17712345678", false},
        {"19912345678", false},
        {"23800000001", false},
        {"1380000000", false},
        {"138000000011", false},
        {" 13800000001", false},
        {"13800000001 ", false},
        {"13800000001\n", false},
        {"138 0000 0001", false},
        {"1380000000a", false},
        {"１３８０００００００１", false},  // full-width digits
        {"138٠٠٠٠٠٠٠1", false},             // Arabic-Indic digits
        {"", false},
        {QString(), false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(StringRegular::isPhoneNumber(text), valid) << text.toStdString();
}

TEST(StringRegular, NotEmptyOnceBlanksAndLineBreaksAreTrimmed) {
    const std::pair<QString, bool> cases[] = {
        {"", false},
        {QString(), false},
        {" \t\r\n\v\f", false},
        {"\u3000", false},  // ideographic space
        {"\u0085", false},  // next line
        {"\u2028\u2029", false},
        {"\u00A0\u2003", false},
        {" a ", true},
        {"\u3000密\u3000", true},
        {"\u200B", true},  // a zero-width space is no blank
        {"0", true},
    };
    for (const auto& [text, notEmpty] : cases)
        EXPECT_EQ(StringRegular::isNotEmpty(text), notEmpty) << text.toStdString();
}
