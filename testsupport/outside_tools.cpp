#include "testsupport/outside_tools.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

namespace testsupport {

int RunTool(const std::string& commandLine) {
  const std::string tool = commandLine.substr(0, commandLine.find(' '));
  if (std::system(("command -v '" + tool + "' >/dev/null 2>&1").c_str()) != 0) {
    ADD_FAILURE() << "outside tool missing: " << tool;
    return -1;
  }
  const int status = std::system(commandLine.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
