// The pictures of an item's chart pages, drawn when asked: the day's price line against the previous
// close, and the past trading days as bars from low to high with their open-to-close bodies (red for
// a rise, green for a fall). PNG bytes, 576 pixels wide, without text: the pages around them carry the
// figures. Stateless; the service's thread.
#pragma once

#include "tools/sample-service/ItemQuotes.h"

#include <QByteArray>

namespace sample {

class ChartPicture {
  public:
    static constexpr int kWidth = 576;
    static constexpr int kMinuteHeight = 256;
    static constexpr int kDayHeight = 440;

    // The session so far: a path from the day's open that ends in the item's latest moves.
    static QByteArray minutes(const Quote& quote);
    // The `days` trading days before today, oldest on the left.
    static QByteArray days(const Quote& quote, double now, int days);
};

}  // namespace sample
