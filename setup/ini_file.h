// Reading an INI file the way the install script is read: sections of key=value lines, section and key
// names compared without regard to case, missing values empty.
#pragma once

#include <map>
#include <string>

#include "platform/text_case.h"

class CIniFile {
 public:
  // False when the file cannot be read.
  bool Load(const std::string& path);
  // The value with the blanks around it removed; empty when the section or key is missing.
  std::string Get(const std::string& section, const std::string& key) const;

 private:
  using Keys = std::map<std::string, std::string, platform::LessNoCase>;
  std::map<std::string, Keys, platform::LessNoCase> sections_;
};
