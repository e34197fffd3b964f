// What tests of add-on hosts share: the path of a test add-on, and a call log in a temporary folder.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/addons/call_log.h"
#include "testsupport/temp_folder.h"

namespace testsupport {

// The full path of a test add-on built into ORVEX_TEST_ADDON_DIR.
inline std::string AddonPath(const std::string& file) { return std::string(ORVEX_TEST_ADDON_DIR) + "/" + file; }

// Points the add-ons' call log at a file of a temporary folder for the life of the object.
class AddonCallLog {
 public:
  AddonCallLog() { setenv(kAddonCallLogVariable, path_.c_str(), 1); }
  ~AddonCallLog() { unsetenv(kAddonCallLogVariable); }
  AddonCallLog(const AddonCallLog&) = delete;
  AddonCallLog& operator=(const AddonCallLog&) = delete;

  std::string Text() const {
    std::ifstream file(path_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // Starts the log afresh.
  void Clear() const { std::ofstream(path_, std::ios::trunc); }

 private:
  TempFolder folder_;
  std::string path_ = folder_.File("calls.log");
};

}  // namespace testsupport
