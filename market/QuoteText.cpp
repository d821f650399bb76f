/*
 * Thin wrappers over NumberText for reading quote numbers, plus the day's change amount and the
 * direction of the change.
 */
#include "market/QuoteText.h"

#include "core/NumberText.h"

namespace QuoteText {

float floatValue(const QString& text) {
    return NumberText::floatValue(text);
}

long integerValue(const QString& text) {
    return NumberText::integerValue(text);
}

QString changeAmountText(const StockModel& stock) {
    const double percent = floatValue(stock.percent_change());
    const double open = floatValue(stock.price_today_open());
    // For example, percent_change "2.5" and price_today_open "40" give 2.5 × 40 / 100, so the
    // result is "1.00".
    return QString::asprintf("%.2f", percent * open / 100);
}

int direction(const StockModel& stock) {
    const float p = floatValue(stock.percent_change());
    return p > 0 ? 1 : (p < 0 ? -1 : 0);
}

}  // namespace QuoteText
