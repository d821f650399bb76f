// The tests that the input screens run on a text before they send it: whether it is a mobile phone
// number of the service's form, and whether anything is left once blanks are trimmed. Free
// functions; any thread.
#pragma once

#include <QString>

namespace StringRegular {

// The whole text matches "1[3458]" followed by nine ASCII digits: eleven digits beginning with 13,
// 14, 15 or 18. Nothing is trimmed, so a blank before or after the digits fails; a null text fails.
bool isPhoneNumber(const QString& text);

// Something remains once white space and line breaks (U+3000, U+0085, U+2028 and U+2029 among
// them) are trimmed from both ends.
bool isNotEmpty(const QString& text);

}  // namespace StringRegular
