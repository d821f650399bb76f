// Reading the numbers that the service sends as texts ("12", "5.94", "12x") the way the app has always
// read them: the number a text starts with, and 0 when it starts with none. Free functions; any
// thread.
#pragma once

#include <QString>

namespace NumberText {

// The number the text starts with, in single precision: optional spaces, a sign, digits with one
// decimal point and an exponent. A text that does not start with a number reads as 0.
float floatValue(const QString& text);
// The whole number the text starts with (optional spaces and a sign, then digits); else 0.
long integerValue(const QString& text);

}  // namespace NumberText
