// The uninstaller: removes an installation of the suite by the uninstall log it is given. Started from the
// desktop (a display is there) it asks first and reports in windows; without a display it reports on
// standard error.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file_size_limit.h"
#include "setup/uninstall_app.h"
#include "setup/uninstall_run.h"

namespace {

bool HasDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') return true;
  return false;
}

int RunWithoutWindows(const std::string& logPath) {
  std::vector<std::string> failures;
  if (RunUninstall(logPath, &failures) == 0) {
    std::fprintf(stderr, "Cannot read the uninstall log \"%s\".\n", logPath.c_str());
    return 1;
  }
  for (const std::string& failure : failures) std::fprintf(stderr, "%s\n", failure.c_str());
  return failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <uninstall log>\n", argv[0]);
    return 2;
  }
  // A settings file past the file-size limit fails as any write does, instead of the signal ending the
  // uninstall half done.
  platform::SurviveTheFileSizeLimit();
  // Taken before the toolkit reads its own options out of the arguments.
  const std::string logPath = argv[1];
  if (!HasDisplay()) return RunWithoutWindows(logPath);
  QApplication application(argc, argv);
  return RunUninstallWithWindows(logPath);
}
