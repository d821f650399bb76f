// The duration texts of video cells: the calendar components between now and now plus an interval,
// and "h:mm:ss" or "m:ss" from them. Free functions, main thread (they read the app's clock).
#pragma once

#include <QString>

namespace DateTimeInterval {

struct Components {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The components from now to now plus `seconds`, in the current calendar.
Components componetsWithTimeInterval(double seconds);
// "%ld:%02ld:%02ld" with hours, minutes and seconds when the hour component is 1 or more, else
// "%ld:%02ld" with minutes and seconds.
QString timeDescriptionOfTimeInterval(double seconds);

}  // namespace DateTimeInterval
