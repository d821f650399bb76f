// The sample service's time: the app's clock (a test's virtual clock, the wall clock otherwise),
// read in China Standard Time, as the exchanges keep their dates. Any thread.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace sample {

double serviceNow();
QDateTime serviceDateTime(double seconds);
QDate serviceDate(double seconds);
// "yyyy-MM-dd HH:mm:ss"
QString serviceTimeText(double seconds);

}  // namespace sample
