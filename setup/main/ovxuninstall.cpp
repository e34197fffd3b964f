// The uninstaller: removes an installation of the suite by the uninstall log it is given.
#include <cstdio>
#include <string>
#include <vector>

#include "setup/uninstall_run.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <uninstall log>\n", argv[0]);
    return 2;
  }
  std::vector<std::string> failures;
  if (RunUninstall(argv[1], &failures) == 0) {
    std::fprintf(stderr, "Cannot read the uninstall log \"%s\".\n", argv[1]);
    return 1;
  }
  for (const std::string& failure : failures) std::fprintf(stderr, "%s\n", failure.c_str());
  return failures.empty() ? 0 : 1;
}
