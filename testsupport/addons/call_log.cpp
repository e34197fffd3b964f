/*
 * Closes the file after each line, so what was logged can be read while the add-on stays loaded.
 */
#include "testsupport/addons/call_log.h"

#include <cstdio>
#include <cstdlib>

void LogAddonCall(const std::string& line) {
  const char* path = std::getenv(kAddonCallLogVariable);
  if (path == nullptr || *path == '\0') return;
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}
