/*
 * Turns a number of seconds into calendar components counted from the current moment, then formats
 * the clock part of them as a duration text.
 */
#include "account/DateTimeInterval.h"

#include "platform/foundation/Clock.h"

#include <QDateTime>

#include <cmath>

namespace DateTimeInterval {

Components componetsWithTimeInterval(double seconds) {
    const auto now = qint64(std::floor(platform::Clock::current().now() * 1000));
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(now);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(now + qint64(std::llround(seconds * 1000)));
    // Whole months first, as a calendar counts them, then what remains in days and time.
    Components c;
    int months = (to.date().year() - from.date().year()) * 12 + (to.date().month() - from.date().month());
    while (months > 0 && from.addMonths(months) > to) --months;
    const QDateTime afterMonths = from.addMonths(months);
    c.year = months / 12;
    c.month = months % 12;
    qint64 rest = afterMonths.secsTo(to);
    c.day = int(rest / 86400);
    rest %= 86400;
    c.hour = int(rest / 3600);
    c.minute = int(rest % 3600 / 60);
    c.second = int(rest % 60);
    return c;
}

QString timeDescriptionOfTimeInterval(double seconds) {
    const Components c = componetsWithTimeInterval(seconds);
    // Only hour, minute and second are read: 3725 s gives 1, 2 and 5, so "1:02:05"; 65 s gives
    // "1:05".
    if (c.hour >= 1)
        return QStringLiteral("%1:%2:%3")
            .arg(c.hour)
            .arg(c.minute, 2, 10, QLatin1Char('0'))
            .arg(c.second, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(c.minute).arg(c.second, 2, 10, QLatin1Char('0'));
}

}  // namespace DateTimeInterval
