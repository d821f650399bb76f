// The item chart pages of the sample service: small HTML documents (a title, the item's name and a
// table of prices, no scripts) that the app's web view can show. Stateless.
#pragma once

#include "tools/sample-service/ItemQuotes.h"

#include <QString>

namespace sample {

class ChartPage {
  public:
    static constexpr int kDaysShown = 10;

    // The latest moves of the day, newest first.
    static QString minutes(const Quote& quote);
    // The past trading days, newest first.
    static QString days(const Quote& quote, double now);
    static QString notFound();
};

}  // namespace sample
