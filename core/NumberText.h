// Reading the numbers that the service sends as texts ("12", "5.94", "12x") the way the app has always
// read them: the number a text starts with, and 0 when it starts with none. The one reader of leading
// numbers in the app: version texts ("6.1.3" reads 6.1), ids and push payloads go through it too.
// Free functions; any thread.
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace NumberText {

// The number the text starts with, in single precision: optional spaces, a sign, digits with one
// decimal point and an exponent. A text that does not start with a number reads as 0.
float floatValue(const QString& text);
// The same in double precision.
double doubleValue(const QString& text);
// The whole number the text starts with (optional spaces and a sign, then digits); else 0.
long integerValue(const QString& text);
// The same, but nothing where the number lies beyond a 64-bit integer's range.
std::optional<qint64> integerInRange(const QString& text);

}  // namespace NumberText
