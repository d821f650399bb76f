// How the market screens read the numbers of a quote, which the service sends as texts: the leading
// number of a text (as the quote row, the item detail and the share text read it), the change
// amount of the day and the colour of a rise, a fall or no change. Free functions; any thread.
#pragma once

#include "core/models/StockModel.h"

#include <QString>

namespace QuoteText {

// The leading numbers of a text, as every screen reads the service's numbers (NumberText).
float floatValue(const QString& text);
long integerValue(const QString& text);

// percent_change × price_today_open / 100, each read as floatValue, with two decimals ("%.2f"):
// the day's change amount, based on the opening price.
QString changeAmountText(const StockModel& stock);

// The direction of the day's change by the sign of percent_change: 1 rise, -1 fall, 0 neither (also
// when the text holds no number).
int direction(const StockModel& stock);

}  // namespace QuoteText
