// Switches the process to a locale whose decimal separator is a comma, for tests of locale-free
// number texts.
#pragma once

#include <string>

namespace testsupport {

// Builds de_DE.UTF-8 with localedef into a temporary folder once per process (the machine need not have
// it installed), points LOCPATH at it and makes it the process's locale; the destructor returns to "C".
// Throws when the locale cannot be built or set, so that a test never passes without the check running.
class CommaDecimalLocale {
 public:
  CommaDecimalLocale();
  ~CommaDecimalLocale();
  CommaDecimalLocale(const CommaDecimalLocale&) = delete;
  CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;
};

}  // namespace testsupport
