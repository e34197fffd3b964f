// What the tests of pictures refused for want of memory look for in a message.
#pragma once

#include <regex>
#include <string>

#include "dialogs/dialog_errors.h"

namespace dialogs_test {

// Whether the text is the out-of-memory message naming the size of a picture the system itself refused,
// whichever its size.
inline bool TellsARefusedPicture(const std::string& text) {
  static const std::regex told(std::string(kOutOfMemoryText) +
                               "\n[0-9]+ x [0-9]+ pixels take [0-9]+\\.[0-9] (Kb|Mb|Gb)\\.");
  return std::regex_match(text, told);
}

}  // namespace dialogs_test
