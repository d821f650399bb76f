#include "core/NumberText.h"

#include <charconv>
#include <climits>
#include <limits>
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

// The leading number of the text as `T`, and whether it lay beyond T's range (then `value` is 0).
template <class T>
T parsed(const QString& text, bool decimals, std::string& number, bool& outOfRange) {
    number = leadingNumber(text, decimals);
    if (!number.empty() && number.front() == '+') number.erase(0, 1);
    T value = 0;
    outOfRange = false;
    if (number.empty()) return value;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    outOfRange = result.ec == std::errc::result_out_of_range;
    return outOfRange ? T(0) : value;
}

// The numbers are read as the service writes them, with a decimal point, whatever the user's
// locale says of decimal commas (the C library's readers follow it). Out of range reads as the C
// reader reads it: too small is 0, too large infinite.
template <class T>
T decimalValue(const QString& text) {
    std::string number;
    bool outOfRange = false;
    const T value = parsed<T>(text, true, number, outOfRange);
    if (!outOfRange) return value;
    if (number.find("e-") != std::string::npos) return T(0);
    const T huge = std::numeric_limits<T>::infinity();
    return number.front() == '-' ? -huge : huge;
}

}  // namespace

namespace NumberText {

float floatValue(const QString& text) {
    return decimalValue<float>(text);
}

double doubleValue(const QString& text) {
    return decimalValue<double>(text);
}

long integerValue(const QString& text) {
    std::string number;
    bool outOfRange = false;
    const long value = parsed<long>(text, false, number, outOfRange);
    if (outOfRange) return number.front() == '-' ? LONG_MIN : LONG_MAX;
    return value;
}

std::optional<qint64> integerInRange(const QString& text) {
    std::string number;
    bool outOfRange = false;
    const qint64 value = parsed<qint64>(text, false, number, outOfRange);
    if (outOfRange) return std::nullopt;
    return value;
}

}  // namespace NumberText
