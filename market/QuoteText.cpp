#include "market/QuoteText.h"

#include <cstdlib>
#include <string>

namespace {

// The part of the text that makes up its leading number, as plain ASCII for the C parser.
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

namespace QuoteText {

float floatValue(const QString& text) {
    const std::string number = leadingNumber(text, true);
    return number.empty() ? 0.0f : std::strtof(number.c_str(), nullptr);
}

long integerValue(const QString& text) {
    const std::string number = leadingNumber(text, false);
    return number.empty() ? 0 : std::strtol(number.c_str(), nullptr, 10);
}

QString changeAmountText(const StockModel& stock) {
    const double percent = floatValue(stock.percent_change());
    const double open = floatValue(stock.price_today_open());
    return QString::asprintf("%.2f", percent * open / 100);
}

int direction(const StockModel& stock) {
    const float p = floatValue(stock.percent_change());
    return p > 0 ? 1 : (p < 0 ? -1 : 0);
}

}  // namespace QuoteText
