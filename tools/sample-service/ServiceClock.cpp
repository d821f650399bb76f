#include "tools/sample-service/ServiceClock.h"

#include "platform/foundation/Clock.h"

#include <cmath>

namespace sample {

namespace {
constexpr int kChinaOffsetSeconds = 8 * 3600;
}

double serviceNow() {
    return platform::Clock::current().now();
}

QDateTime serviceDateTime(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0), Qt::OffsetFromUTC,
                                          kChinaOffsetSeconds);
}

QDate serviceDate(double seconds) {
    return serviceDateTime(seconds).date();
}

QString serviceTimeText(double seconds) {
    return serviceDateTime(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace sample
