// The device's system version read as a number, for the few looks and animations that differ below
// version 7. Any thread.
#pragma once

#include "platform/foundation/Device.h"

#include <QRegularExpression>

namespace app_frame {

// The leading number of the version text: "6.1.3" reads 6.1, "8.0" reads 8.
inline double systemVersionNumber() {
    static const QRegularExpression leading(QStringLiteral(R"(^\s*\d+(\.\d+)?)"));
    return leading.match(platform::Device::systemVersion()).captured(0).trimmed().toDouble();
}

inline bool systemVersionAtLeast7() {
    return systemVersionNumber() >= 7.0;
}

}  // namespace app_frame
