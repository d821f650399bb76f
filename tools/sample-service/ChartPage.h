// The item chart pages of the sample service: small HTML documents (the item's name, a line of
// figures and the chart's picture, no scripts) that the app's web view can show. The picture's
// address changes with what it shows, so that a cache never shows an old chart. Stateless.
#pragma once

#include "tools/sample-service/ItemQuotes.h"

#include <QString>

namespace sample {

class ChartPage {
  public:
    static constexpr int kDaysShown = 10;
    // Where the pages' pictures come from, with "kind" "M" or "D", "market_id" and "stock_code".
    static inline const QString kPicturePath = QStringLiteral("/market/kLinePicture");

    // The day so far, as a line against the previous close.
    static QString minutes(const Quote& quote);
    // The past trading days as bars.
    static QString days(const Quote& quote, double now);
    static QString notFound();
};

}  // namespace sample
