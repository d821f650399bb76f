// A user's locale that writes numbers with a decimal comma (German), set as the C library's numeric
// locale while the object lives, as a LANG of that locale would set it. The locale is compiled with
// localedef into the running test's home, so no locale of the machine is needed.
#pragma once

#include <QString>

namespace testing_support {

class CommaDecimalLocale {
  public:
    CommaDecimalLocale();
    ~CommaDecimalLocale();
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    // The C library now reads and writes "1,5" for one and a half; else why not.
    bool active() const { return why_.isEmpty(); }
    const QString& why() const { return why_; }

  private:
    QString why_;
};

}  // namespace testing_support
