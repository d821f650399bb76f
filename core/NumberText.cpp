#include "core/NumberText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

// The part of the text that makes up its leading number, as plain ASCII for the parser.
std::string leadingNumber(const QString& text, bool decimals) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace()) ++i;
    std::string out;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) out += char(text.at(i++).unicode());
    bool digits = false;
    auto takeDigits = [&] {
        while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9') {
            out += char(text.at(i++).unicode());
            digits = true;
        }
    };
    takeDigits();
    if (!decimals) return digits ? out : std::string();
    if (i < n && text.at(i) == u'.') {
        out += '.';
        ++i;
        takeDigits();
    }
    if (!digits) return std::string();
    // An exponent counts only when digits follow it.
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        int j = i + 1;
        std::string exponent = "e";
        if (j < n && (text.at(j) == u'+' || text.at(j) == u'-')) exponent += char(text.at(j++).unicode());
        const int firstDigit = j;
        while (j < n && text.at(j) >= u'0' && text.at(j) <= u'9') exponent += char(text.at(j++).unicode());
        if (j > firstDigit) out += exponent;
    }
    return out;
}

}  // namespace

namespace NumberText {

// The numbers are read as the service writes them, with a decimal point, whatever the user's
// locale says of decimal commas (the C library's readers follow it).
float floatValue(const QString& text) {
    std::string number = leadingNumber(text, true);
    if (!number.empty() && number.front() == '+') number.erase(0, 1);
    float value = 0.0f;
    if (number.empty()) return value;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // Out of range reads as the C reader reads it: too small is 0, too large infinite.
    if (result.ec == std::errc::result_out_of_range) {
        if (number.find("e-") != std::string::npos) return 0.0f;
        return number.front() == '-' ? -HUGE_VALF : HUGE_VALF;
    }
    return value;
}

long integerValue(const QString& text) {
    std::string number = leadingNumber(text, false);
    if (!number.empty() && number.front() == '+') number.erase(0, 1);
    long value = 0;
    if (number.empty()) return value;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) return number.front() == '-' ? LONG_MIN : LONG_MAX;
    return value;
}

}  // namespace NumberText
