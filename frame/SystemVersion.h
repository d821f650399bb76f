// The device's system version read as a number, for the few looks and animations that differ below
// version 7. Any thread.
#pragma once

#include "core/NumberText.h"
#include "platform/foundation/Device.h"

namespace app_frame {

// The leading number of the version text: "6.1.3" reads 6.1, "8.0" reads 8.
inline double systemVersionNumber() {
    return NumberText::doubleValue(platform::Device::systemVersion());
}

inline bool systemVersionAtLeast7() {
    return systemVersionNumber() >= 7.0;
}

}  // namespace app_frame
