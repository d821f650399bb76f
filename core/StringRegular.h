// The text checks that input screens run before they send: whether a text is a mainland mobile
// number. Free functions; any thread.
#pragma once

#include <QString>

namespace StringRegular {

// True when the whole text, untrimmed, is eleven digits starting with "13", "14", "15" or "18".
bool isPhoneNumber(const QString& text);

}  // namespace StringRegular
